#include "package/ByteBuffer.h"

#include <sys/mman.h>

#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

ByteBuffer ByteBuffer::ofCapacity(std::size_t capacity) {
  const std::size_t bytes = capacity + 1;
  void* memory = nullptr;
  if (bytes >= 2 * kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    memory = std::aligned_alloc(kHugePage, rounded);
    // Only advice: without huge pages the buffer works the same.
    if (memory != nullptr) ::madvise(memory, rounded, MADV_HUGEPAGE);
  } else {
    memory = std::malloc(bytes);
  }
  if (memory == nullptr) throw std::bad_alloc();
  return {std::unique_ptr<char[], Free>(static_cast<char*>(memory)), 0};
}
