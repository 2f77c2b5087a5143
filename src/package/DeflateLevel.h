#pragma once

#include <cstdint>

// What one compression level ("CMP1" to "CMP9") means to each deflater.
struct DeflateLevel {
  int wholeBuffer;           // libdeflate's 1-12: CMP9 is its smallest
  int stream;                // zlib's 1-9, for entries too large to hold
  std::uint16_t optionBits;  // general-purpose bits 1-2: 4 fast, 0 normal, 2 maximum
};

DeflateLevel deflateLevel(int level);
