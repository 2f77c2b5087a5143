#include "bytes/ByteBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Buffers this large are mapped on their own, so their tail can be given back.
constexpr std::size_t kLeastMapped = std::size_t{1} << 20;

std::size_t roundUpToPage(std::size_t bytes) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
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
  if (capacity >= kLeastMapped) {
    buffer.capacity = roundUpToPage(capacity);
    void* mapping = ::mmap(nullptr, buffer.capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    buffer.data =
        std::unique_ptr<char[], ByteBufferRelease>(static_cast<char*>(mapping), ByteBufferRelease{buffer.capacity});
  } else {
    buffer.capacity = capacity;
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
  size = 0;
  if (data && capacity >= wanted) return;
  data.reset();  // first, so the old and the new buffer are never held together
  *this = ofCapacity(wanted);
}

void ByteBuffer::shrinkToFit() {
  std::size_t& mapped = data.get_deleter().mapped;
  const std::size_t kept = roundUpToPage(std::max<std::size_t>(size, 1));
  if (mapped <= kept) return;
  ::munmap(data.get() + kept, mapped - kept);
  mapped = kept;
  capacity = kept;
}
