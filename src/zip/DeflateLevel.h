#pragma once

#include <cstdint>

#include "deflate/Deflate.h"

// What one compression level ("CMP1" to "CMP9") means to each deflater.
struct DeflateLevel {
  DeflateEffort wholeBuffer;  // CMP8 and CMP9 are libdeflate's smallest, with their blocks chosen anew
  int stream;                 // zlib's 1-9, for entries too large to hold
  std::uint16_t optionBits;   // general-purpose bits 1-2: 4 fast, 0 normal, 2 maximum

  // The effort for an input of `size` bytes: units of about the level's size,
  // an even number of them, which shares out evenly over two cores.
  DeflateEffort wholeBufferFor(std::uint64_t size) const;
};

DeflateLevel deflateLevel(int level);
