#pragma once

#include <cstdint>
#include <string>

// The CRC-32 and size of a file, read in pieces so any size fits in memory.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};
FileDigest digestFile(const std::string& path);
