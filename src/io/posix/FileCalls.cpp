#include "FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "io/FileError.h"

FileTime modifiedTime(const Descriptor& file) {
  struct stat info {};
  if (::fstat(file.native(), &info) != 0) throw FileError("could not read", file.path(), systemReason(errno));
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

namespace {

// The modification time as futimens and utimensat take it, the access time left alone.
struct NewTimes {
  explicit NewTimes(FileTime time)
      : times{{0, UTIME_OMIT}, {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}} {}
  timespec times[2];
};

}  // namespace

void setModifiedTime(const Descriptor& file, FileTime time) {
  if (::futimens(file.native(), NewTimes(time).times) != 0)
    throw FileError("could not write", file.path(), systemReason(errno));
}

void setModifiedTime(const std::string& path, FileTime time) {
  if (::utimensat(AT_FDCWD, path.c_str(), NewTimes(time).times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw FileError("could not set the time of", path, systemReason(errno));
  }
}

void copyContents(const Descriptor& from, const Descriptor& to) {
  // The kernel copies where it can, so no input ever passes through our memory whole.
  for (;;) {
    const ssize_t copied = ::copy_file_range(from.native(), nullptr, to.native(), nullptr, std::size_t{1} << 30, 0);
    if (copied == 0) return;
    if (copied > 0 || errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      throw FileError("could not write", to.path(), systemReason(errno));
    return copyThroughBuffer(from, to);  // not between these two files
  }
}

void createFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw FileError("could not create the folder", path, error.message());
}
