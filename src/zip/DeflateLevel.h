#pragma once

#include <cstdint>

#include "deflate/Deflate.h"

// What one compression level ("CMP1" to "CMP9") means to each deflater.
struct DeflateLevel {
  DeflateEffort wholeBuffer;  // CMP9 is libdeflate's smallest, with its blocks chosen anew
  int stream;                 // zlib's 1-9, for entries too large to hold
  std::uint16_t optionBits;   // general-purpose bits 1-2: 4 fast, 0 normal, 2 maximum
};

DeflateLevel deflateLevel(int level);
