#pragma once

#include <cstdint>
#include <string>

#include "package/ByteBuffer.h"

// Plain reads of whole files for the zip component. Throw FileError naming the
// file and the system's reason.
// readFileBuffer reads into `buffer` when it has room, so one buffer can serve
// file after file without the kernel handing out fresh pages each time.
ByteBuffer readFileBuffer(const std::string& path, ByteBuffer buffer = {});
std::string readFileBytes(const std::string& path);
// The CRC-32 and size of a file, read in pieces so any size fits in memory.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};
FileDigest digestFile(const std::string& path);
