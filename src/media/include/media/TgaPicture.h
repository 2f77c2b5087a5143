#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/PictureVerdict.h"

inline constexpr std::size_t kTgaHeaderBytes = 18;

// Judges a TGA by its header and its file's size, as the game's loader does:
// true colour (type 2, or 10 run-length coded) at 24 or 32 bits, or grey
// (type 3) at 8 bits, with no colour map.
PictureVerdict judgeTgaHeader(std::string_view header, std::uint64_t fileSize);

// Whether its pixels are run-length coded, which only walking them can judge.
bool isRunLengthTga(std::string_view header);

// Why the run-length packets of a whole TGA, accepted by judgeTgaHeader, do
// not fill its picture, or nothing.
std::optional<std::string> tgaRunsProblem(std::string_view whole);

// The picture of a whole TGA the game reads (see judgeTgaHeader) as a small
// JPEG, at most `widest` pixels on its longer side; nothing when its pixels
// do not fill it or it has more than 4096 x 4096 of them.
std::optional<std::string> tgaThumbnail(std::string_view whole, int widest);
