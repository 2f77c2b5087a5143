#pragma once

#include <optional>
#include <string_view>

#include "DeflateStreamEnd.h"
#include "bytes/ByteBuffer.h"

// libdeflate decides where a block ends by a quick guess from the data it has
// seen so far, and on data like compiled maps it cuts blocks far too short:
// every block repeats its code tables, a few hundred blocks per megabyte of
// output. Re-blocking reads a stream's literals and matches back and writes the
// very same ones again in blocks chosen by their exact cost.
struct ReblockedStream {
  ByteBuffer bytes;
  DeflateStreamEnd end;
};

// The stream with its blocks chosen anew, or nothing when that would not make
// it smaller or the data is not one well-formed stream. Throws std::bad_alloc.
std::optional<ReblockedStream> reblockDeflate(std::string_view stream);
