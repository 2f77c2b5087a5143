#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The CRC-32 and size of a file, read in pieces so any size fits in memory.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};
// `read` hears how many bytes are read so far.
FileDigest digestFile(const std::string& path, const std::function<void(std::uint64_t)>& read = {});
