#include "io/FileStatus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "io/FileError.h"
#include "io/FileNameLimit.h"
#include "io/PathText.h"

FileStatus fileStatus(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileError("could not read", path, systemReason(errno));
  return {static_cast<std::uint64_t>(info.st_size), info.st_mtime};
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string realPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(fileSystemPath(path), error);
  if (error) throw FileError("could not find the real path of", path, error.message());
  return utf8Path(real);
}

std::size_t fileNameLimit(const std::string& folder) {
  for (std::filesystem::path at = folder;; at = at.parent_path()) {
    errno = 0;
    const long limit = ::pathconf(at.c_str(), _PC_NAME_MAX);
    if (limit > 0) return static_cast<std::size_t>(limit);
    if (limit < 0 && errno == 0) return SIZE_MAX;  // no limit
    if (errno != ENOENT || !at.has_relative_path()) return NAME_MAX;
  }
}
