/*
 * Reads into a buffer until it is full or the file ends, retrying after interruptions, and returns
 * the bytes read, or -1 when the system call fails.
 */
#include "io/Descriptor.h"

#include <cerrno>

ssize_t readFully(int fd, std::span<char> into, std::optional<off_t> offset) {
  std::size_t got = 0;
  while (got < into.size()) {
    char* const at = into.data() + got;
    const std::size_t wanted = into.size() - got;
    const ssize_t some = offset ? ::pread(fd, at, wanted, *offset + static_cast<off_t>(got)) : ::read(fd, at, wanted);
    if (some < 0 && errno == EINTR) continue;
    if (some < 0) return -1;
    if (some == 0) break;
    got += static_cast<std::size_t>(some);
  }
  return static_cast<ssize_t>(got);
}
