#include "io/BuildLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "io/FileError.h"

namespace {

// Whether fd still is the file at path: a build that ends removes its lock
// file, and a lock on a removed file protects nothing.
bool stillAt(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<BuildLock> BuildLock::take(const std::string& path, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("could not lock", path, systemReason(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (stillAt(fd, path)) return std::unique_ptr<BuildLock>(new BuildLock(path, fd));
      ::close(fd);
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) throw FileError("could not lock", path, systemReason(error));
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

BuildLock::~BuildLock() {
  ::unlink(path_.c_str());
  ::close(fd_);
}
