#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "1 map", "3 packages": the count and its noun, plural unless it is one.
std::string counted(std::size_t count, const std::string& noun);

// "812 bytes", "12.5 KB", "3.4 MB", "1.2 GB": decimal units, as downloads are counted.
std::string byteCount(std::uint64_t bytes);
