/*
 * Allocates and resizes ByteBuffer storage. Requests below 1 MiB come from malloc, and larger ones
 * are rounded up to whole pages and mapped, with the deleter recording which so the memory goes
 * back the same way. makeRoom and grow both go through ofCapacity and differ only in whether held
 * bytes survive; shrinkToFit trims only mapped buffers.
 */
#include "bytes/ByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#include "PageMemory.h"

namespace {

// Buffers this large are mapped on their own, so their tail can be given back.
constexpr std::size_t kLeastMapped = std::size_t{1} << 20;

std::size_t roundUpToPage(std::size_t bytes) {
  const std::size_t page = pageSize();
  // Rounds up to a whole page: with 4096-byte pages, 5000 bytes become 8192.
  return (bytes + page - 1) / page * page;
}

}  // namespace

void ByteBufferRelease::operator()(char* bytes) const {
  if (mapped > 0) {
    unmapPages(bytes, mapped);
  } else {
    std::free(bytes);
  }
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::move(other.data_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  data_ = std::move(other.data_);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  return *this;
}

ByteBuffer ByteBuffer::ofCapacity(std::size_t capacity) {
  ByteBuffer buffer;
  if (capacity >= kLeastMapped) {
    buffer.capacity_ = roundUpToPage(capacity);
    char* const mapping = mapPages(buffer.capacity_);
    if (mapping == nullptr) throw std::bad_alloc();
    buffer.data_ = std::unique_ptr<char[], ByteBufferRelease>(mapping, ByteBufferRelease{buffer.capacity_});
  } else {
    buffer.capacity_ = capacity;
    // At least one byte, so a zero capacity still gets a real pointer rather than one that would
    // read as a failed allocation.
    char* const bytes = static_cast<char*>(std::malloc(std::max<std::size_t>(capacity, 1)));
    if (bytes == nullptr) throw std::bad_alloc();
    buffer.data_ = std::unique_ptr<char[], ByteBufferRelease>(bytes);
  }
  return buffer;
}

ByteBuffer ByteBuffer::copyOf(std::string_view bytes) {
  ByteBuffer copy = ofCapacity(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.data_.get());
  copy.size_ = bytes.size();
  return copy;
}

void ByteBuffer::makeRoom(std::size_t wanted) {
  size_ = 0;
  if (data_ && capacity_ >= wanted) return;
  data_.reset();  // first, so the old and the new buffer are never held together
  *this = ofCapacity(wanted);
}

void ByteBuffer::grow(std::size_t wanted) {
  if (data_ && capacity_ >= wanted) return;
  ByteBuffer larger = ofCapacity(wanted);
  std::copy_n(data_.get(), size_, larger.data_.get());
  larger.size_ = size_;
  *this = std::move(larger);
}

void ByteBuffer::shrinkToFit() {
  std::size_t& mapped = data_.get_deleter().mapped;
  // Keeps at least one page: with 4096-byte pages, 5000 held bytes of a 2 MiB mapping keep 8192
  // and give the rest back. A malloc'd buffer has mapped 0 and returns here untouched.
  const std::size_t kept = roundUpToPage(std::max<std::size_t>(size_, 1));
  if (mapped <= kept) return;
  releaseTail(data_.get(), kept, mapped);
  mapped = kept;
  capacity_ = kept;
}

void ByteBuffer::commit(std::size_t count) {
  // Compared against the room left rather than by adding, so a huge count cannot wrap size_ past
  // the check.
  if (count > capacity_ - size_) throw std::length_error("a byte buffer filled past its capacity");
  size_ += count;
}
