#pragma once

#include <cstdint>

// Prefix codes as deflate writes them.

// The code lengths of an optimal prefix code for the symbols' frequencies,
// none longer than maxBits; 0 for a symbol that never occurs, 1 for a lone one.
// Every code of two symbols or more is complete, as inflaters require.
void huffmanLengths(const std::uint32_t* frequencies, int count, int maxBits, int* lengths);

// The canonical codes of the lengths, bit-reversed, since deflate writes a
// code from its first bit on while the stream fills each byte from its low bit.
void canonicalCodes(const int* lengths, int count, std::uint16_t* codes);
