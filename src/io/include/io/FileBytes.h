#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bytes/ByteBuffer.h"

// Plain reads of whole files. Each throws FileError naming the
// file and the system's reason.
// readFileBuffer reads into `buffer` when it has room, so one buffer can serve
// file after file without the kernel handing out fresh pages each time.
ByteBuffer readFileBuffer(const std::string& path, ByteBuffer buffer = {});
std::string readFileBytes(const std::string& path);
// Reads the whole file in pieces of a bounded size, handing each to `take`.
void readInPieces(const std::string& path, const std::function<void(std::string_view)>& take);
