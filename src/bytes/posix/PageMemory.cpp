/*
 * Page memory on POSIX: anonymous private mappings from mmap, released whole or from a
 * page-aligned offset with munmap.
 */
#include "PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

std::size_t pageSize() {
  // Queried once, on the first call.
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

char* mapPages(std::size_t bytes) {
  void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapping == MAP_FAILED ? nullptr : static_cast<char*>(mapping);
}

void unmapPages(char* start, std::size_t mapped) {
  ::munmap(start, mapped);
}

void releaseTail(char* start, std::size_t kept, std::size_t mapped) {
  ::munmap(start + kept, mapped - kept);
}
