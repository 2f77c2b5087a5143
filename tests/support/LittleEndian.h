#pragma once

// Numbers as zip archives, compiled maps and models store them: least
// significant byte first, in a field of `size` bytes.
#include <cstdint>
#include <string>
#include <string_view>

inline void appendLittle(std::string& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void setLittle(std::string& bytes, std::size_t offset, std::uint64_t value, int size) {
  std::string field;
  appendLittle(field, value, size);
  bytes.replace(offset, field.size(), field);
}

inline std::uint64_t littleAt(std::string_view bytes, std::size_t offset, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
  return value;
}
