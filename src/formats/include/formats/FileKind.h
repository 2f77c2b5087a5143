#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many of a file's first bytes describeContent looks at.
inline constexpr std::size_t kSniffedBytes = 512;

// What a file holds, in words for a log line ("a PNG picture", "a text file"),
// judged by its first bytes alone.
std::string describeContent(std::string_view firstBytes);

// Whether the bytes start like a JPEG picture.
bool startsLikeJpeg(std::string_view firstBytes);
