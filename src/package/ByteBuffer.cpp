/*
 * Allocates uncleared byte buffers: buffers of 4 MiB or more are anonymous mappings rounded up to
 * whole 2 MiB huge pages and aligned to them, smaller ones come from malloc. The deleter's
 * `mapped` length tells which kind it frees and how much to unmap, so shrinkToFit updates it with
 * every trim.
 */
#include "package/ByteBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundUpToHugePage(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// A mapping of `bytes` (whole huge pages) that starts on a huge-page boundary,
// so every page of it can be huge.
char* mapAligned(std::size_t bytes) {
  const std::size_t slack = kHugePage;
  void* mapping = ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(mapping);
  // Bytes to the next huge-page boundary: a start 1 MiB past one gives head 1 MiB, and the spare 1
  // MiB after the buffer is unmapped too.
  const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
  if (head > 0) ::munmap(start, head);
  if (slack > head) ::munmap(start + head + bytes, slack - head);
  // Only advice: without huge pages the buffer works the same.
  ::madvise(start + head, bytes, MADV_HUGEPAGE);
  return start + head;
}

}  // namespace

void ByteBufferRelease::operator()(char* bytes) const {
  if (mapped > 0) {
    ::munmap(bytes, mapped);
  } else {
    std::free(bytes);
  }
}

ByteBuffer ByteBuffer::ofCapacity(std::size_t capacity) {
  ByteBuffer buffer;
  // 5 MiB rounds up to 6 MiB; 3 MiB stays on malloc.
  if (capacity >= 2 * kHugePage) {
    buffer.capacity = roundUpToHugePage(capacity);
    buffer.data =
        std::unique_ptr<char[], ByteBufferRelease>(mapAligned(buffer.capacity), ByteBufferRelease{buffer.capacity});
  } else {
    buffer.capacity = capacity;
    // At least one byte, so a zero capacity still yields a pointer rather than a null that would
    // throw.
    char* const bytes = static_cast<char*>(std::malloc(std::max<std::size_t>(capacity, 1)));
    if (bytes == nullptr) throw std::bad_alloc();
    buffer.data = std::unique_ptr<char[], ByteBufferRelease>(bytes);
  }
  return buffer;
}

ByteBuffer ByteBuffer::copyOf(std::string_view bytes) {
  ByteBuffer copy = ofCapacity(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.data.get());
  copy.size = bytes.size();
  return copy;
}

void ByteBuffer::makeRoom(std::size_t wanted) {
  // The size is reset even when the buffer is kept.
  size = 0;
  if (data && capacity >= wanted) return;
  data.reset();  // first, so the old and the new buffer are never held together
  *this = ofCapacity(wanted);
}

void ByteBuffer::shrinkToFit() {
  std::size_t& mapped = data.get_deleter().mapped;
  // Keeps whole huge pages covering the size, at least one: 3 MiB used of 8 MiB keeps 4 MiB. A
  // malloc buffer has mapped 0 and is left as is.
  const std::size_t kept = roundUpToHugePage(std::max<std::size_t>(size, 1));
  if (mapped <= kept) return;
  ::munmap(data.get() + kept, mapped - kept);
  mapped = kept;
  capacity = kept;
}
