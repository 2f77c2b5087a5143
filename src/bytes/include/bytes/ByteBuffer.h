#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

// Gives a ByteBuffer's memory back the way it was had.
struct ByteBufferRelease {
  std::size_t mapped = 0;  // bytes mapped for a large buffer; 0 for one from malloc
  void operator()(char* bytes) const;
};

// Bytes in one buffer that is never cleared before use: whole files and their
// compressed forms are large, and zeroing them first would cost as much as
// filling them. Large buffers are mapped on their own, so they can give back
// their unused tail without moving a byte. The buffer holds size() bytes; the
// room past them is filled through room() and then counted in with commit().
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  // Throws std::bad_alloc when memory cannot be had.
  static ByteBuffer ofCapacity(std::size_t capacity);
  static ByteBuffer copyOf(std::string_view bytes);

  // Room for at least `capacity` bytes, reusing this buffer when it is large
  // enough; the bytes held are dropped either way.
  void makeRoom(std::size_t capacity);
  // Room for at least `capacity` bytes, keeping the bytes held.
  void grow(std::size_t capacity);
  // Gives back the whole pages past size().
  void shrinkToFit();

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {data_.get(), size_}; }

  // The room past the bytes held, to be filled and then counted in by commit().
  std::span<char> room() { return {data_.get() + size_, capacity_ - size_}; }
  // Counts `count` bytes written at the start of room() as held. Throws
  // std::length_error past the capacity.
  void commit(std::size_t count);
  // Appends a byte; false, keeping nothing, when the buffer is full.
  bool tryAppend(char value) {
    if (size_ == capacity_) return false;
    data_[size_++] = value;
    return true;
  }

 private:
  std::unique_ptr<char[], ByteBufferRelease> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes that data_ may hold
};
