#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Where a raw deflate stream's last block starts and where the stream ends, to
// the bit: what it takes to join streams deflated apart into one.
struct DeflateStreamEnd {
  std::uint64_t finalBlockBit = 0;  // the block header's first bit, its "final" flag
  std::uint64_t endBit = 0;         // the first bit after the final block
};

// Walks the blocks of raw deflate data, decoding their codes but producing no
// output; nothing when the data is not one complete, well-formed stream.
std::optional<DeflateStreamEnd> findDeflateStreamEnd(std::string_view data);
