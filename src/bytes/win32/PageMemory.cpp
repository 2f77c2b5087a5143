#include "PageMemory.h"

#include <windows.h>

std::size_t pageSize() {
  static const std::size_t page = [] {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return page;
}

char* mapPages(std::size_t bytes) {
  return static_cast<char*>(::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void unmapPages(char* start, std::size_t) {
  // A reservation is released whole, decommitted tail included.
  ::VirtualFree(start, 0, MEM_RELEASE);
}

void releaseTail(char* start, std::size_t kept, std::size_t mapped) {
  // The tail stays reserved, so its addresses are not handed out again until the whole goes.
  ::VirtualFree(start + kept, mapped - kept, MEM_DECOMMIT);
}
