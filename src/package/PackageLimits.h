#pragma once

#include <cstdint>

// Sizes and offsets past 32 bits need zip64, which the game cannot read.
inline constexpr std::uint64_t kLargestPackage = 0xFFFFFFFFu;
inline constexpr char kTooLargeForTheGame[] = "the game cannot read packages of 4 GiB or more";
