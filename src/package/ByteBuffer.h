#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

// Bytes in one buffer that is never cleared before use: whole files and their
// compressed forms are large, and zeroing them first would cost as much as
// filling them. Large buffers ask for huge pages, which saves the kernel tens
// of thousands of page faults per build.
struct ByteBuffer {
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char[], Free> data;
  std::size_t size = 0;

  // Throws std::bad_alloc when memory cannot be had.
  static ByteBuffer ofCapacity(std::size_t capacity);
  std::string_view view() const { return {data.get(), size}; }
};
