#include "io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/FileError.h"

namespace {

// The reason a file of this kind cannot be read as one, or nothing for a regular file.
std::optional<std::string> kindProblem(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return systemReason(EISDIR);
  return kNotARegularFile;
}

}  // namespace

std::variant<Descriptor, std::string> tryOpenRegularFile(const std::string& path) {
  // Refuse what is plainly no file before opening it: opening some devices has effects.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return systemReason(errno);
  if (auto problem = kindProblem(info.st_mode)) return *problem;
  // It may have been swapped since: open without blocking and look again at what was opened.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), path);
  if (!file.isOpen()) return systemReason(errno);
  if (::fstat(file.native(), &info) != 0) return systemReason(errno);
  if (auto problem = kindProblem(info.st_mode)) return *problem;
  const int flags = ::fcntl(file.native(), F_GETFL);
  if (flags < 0 || ::fcntl(file.native(), F_SETFL, flags & ~O_NONBLOCK) != 0) return systemReason(errno);
  return file;
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> replaceProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return systemReason(errno);
  }
  if (auto problem = kindProblem(info.st_mode)) return problem;
  // Checked on the mode too: the superuser may write anything, but a file without
  // write permission was made read-only on purpose.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "is read-only";
  if (::access(path.c_str(), W_OK) != 0) return systemReason(errno);
  return std::nullopt;
}

std::optional<std::string> inUseProblem(const std::string&) {
  return std::nullopt;  // no lock here keeps a file from being read or replaced
}
