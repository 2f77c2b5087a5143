#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// Bytes in one buffer that is never cleared before use: whole files and their
// compressed forms are large, and zeroing them first would cost as much as
// filling them.
struct ByteBuffer {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;

  static ByteBuffer ofCapacity(std::size_t capacity) { return {std::unique_ptr<char[]>(new char[capacity + 1]), 0}; }
  std::string_view view() const { return {data.get(), size}; }
};
