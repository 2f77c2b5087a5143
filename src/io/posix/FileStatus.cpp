/*
 * Answers questions about a path through stat, which follows symbolic links, so each answer is
 * about the file a link leads to.
 */
#include "io/FileStatus.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "io/FileError.h"
#include "io/PathText.h"

FileStatus fileStatus(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileError("could not read", path, systemReason(errno));
  // Only whole seconds of the modification time are kept.
  return {static_cast<std::uint64_t>(info.st_size), info.st_mtime};
}

bool pathExists(const std::string& path) {
  struct stat info {};
  // Any failure, not only a missing path, counts as absent.
  return ::stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string realPath(const std::string& path) {
  std::error_code error;
  // canonical needs the path to exist; a missing one becomes a FileError.
  const std::filesystem::path real = std::filesystem::canonical(fileSystemPath(path), error);
  if (error) throw FileError("could not find the real path of", path, error.message());
  return utf8Path(real);
}
