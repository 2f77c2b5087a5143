#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How many of a WAV's first bytes wavRefusal needs to see its format.
inline constexpr std::size_t kWavHeaderBytes = 64 * 1024;

// Why the game's sound loader refuses the WAV, judged from its first bytes
// (up to kWavHeaderBytes) and its size: anything but PCM at 8 or 16 bits; a
// sound effect (`mono`) must have one channel, music may have two.
std::optional<std::string> wavRefusal(std::string_view start, std::uint64_t fileSize, bool mono);
