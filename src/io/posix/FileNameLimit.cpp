/*
 * Finds the longest file name a folder takes, climbing to the nearest existing parent while the
 * folder is still missing.
 */
#include "io/FileNameLimit.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>

std::size_t fileNameLimit(const std::string& folder) {
  for (std::filesystem::path at = folder;; at = at.parent_path()) {
    errno = 0;
    const long limit = ::pathconf(at.c_str(), _PC_NAME_MAX);
    if (limit > 0) return static_cast<std::size_t>(limit);
    if (limit < 0 && errno == 0) return SIZE_MAX;  // no limit
    // Past the root, or on any other error, NAME_MAX is the answer.
    if (errno != ENOENT || !at.has_relative_path()) return NAME_MAX;
  }
}
