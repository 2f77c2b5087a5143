#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "support/FileStarts.h"

// Repetitive lumps with noise between them, after the given start.
inline std::string lumpyBytes(const std::string& start, std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes = start;
  while (bytes.size() < size) bytes += "textures/base_wall/concrete_dark " + std::to_string(random() % 1000);
  bytes.resize(size);
  return bytes;
}

// Something shaped like a compiled map: its header, then its lumps.
inline std::string mapBytes(std::size_t size, std::uint32_t seed) {
  return lumpyBytes(kMapHeader, size, seed);
}

// Something that starts like a JPEG picture.
inline std::string shotBytes(std::size_t size, std::uint32_t seed) {
  return lumpyBytes(kJpegStart, size, seed);
}
