#pragma once

#include <cstdint>
#include <string>

// "812 bytes", "12.5 KB", "3.4 MB", "1.2 GB": decimal units, as downloads are counted.
std::string byteCount(std::uint64_t bytes);
