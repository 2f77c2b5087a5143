/*
 * POSIX file-name rules: the name-length limit pathconf reports for a folder, names that may hold
 * any bytes, and mkstemp-style temporary suffixes.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/SystemFileNames.h"

std::size_t longestFileName(const std::string& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf returns -1 both when it fails and when there is no limit, so either case throws.
  if (limit <= 0) throw std::runtime_error("no name limit for \"" + folder + "\": " + std::strerror(errno));
  return static_cast<std::size_t>(limit);
}

bool namesAreAnyBytes() {
  return true;
}

std::string libzipTemporarySuffix() {
  return ".XXXXXX";
}
