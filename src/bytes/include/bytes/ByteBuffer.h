#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// Gives a ByteBuffer's memory back the way it was had.
struct ByteBufferRelease {
  std::size_t mapped = 0;  // bytes mapped for a large buffer; 0 for one from malloc
  void operator()(char* bytes) const;
};

// Bytes in one buffer that is never cleared before use: whole files and their
// compressed forms are large, and zeroing them first would cost as much as
// filling them. Large buffers are mapped on their own, so they can give back
// their unused tail without moving a byte.
struct ByteBuffer {
  std::unique_ptr<char[], ByteBufferRelease> data;
  std::size_t size = 0;
  std::size_t capacity = 0;  // bytes that data may hold

  // Throws std::bad_alloc when memory cannot be had.
  static ByteBuffer ofCapacity(std::size_t capacity);
  static ByteBuffer copyOf(std::string_view bytes);
  // Room for at least `capacity` bytes, reusing this buffer when it is large
  // enough; the bytes held are dropped either way.
  void makeRoom(std::size_t capacity);
  // Gives back the whole pages past size.
  void shrinkToFit();
  std::string_view view() const { return {data.get(), size}; }
};
