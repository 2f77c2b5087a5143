#pragma once

#include <cstddef>
#include <cstdint>

// Sizes and offsets past 32 bits need zip64, which the game cannot read.
inline constexpr std::uint64_t kLargestPackage = 0xFFFFFFFFu;
inline constexpr char kTooLargeForTheGame[] = "the game cannot read packages of 4 GiB or more";
// So do more entries than the 16-bit counts of the archive's end record hold.
inline constexpr std::size_t kMostEntries = 0xFFFF;
inline constexpr char kTooManyForTheGame[] = "the game cannot read packages of more than 65535 entries";
