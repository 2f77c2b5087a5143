#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "support/FileStarts.h"
#include "support/MediaFiles.h"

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

// A small JPEG picture the game can show, of a colour of the seed's, padded
// to the size with bytes after its end marker, which no decoder reads.
inline std::string shotBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes = jpegPicture(16, 16, {.rgb = (seed * 2654435761u) & 0xFFFFFFu});
  if (bytes.size() < size) bytes += lumpyBytes("", size - bytes.size(), seed);
  return bytes;
}
