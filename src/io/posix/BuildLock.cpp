#include "io/BuildLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "io/FileError.h"

namespace {

// Whether the file is still the one at its path: a build that ends removes
// its lock file, and a lock on a removed file protects nothing.
bool stillAtItsPath(const Descriptor& file) {
  struct stat held {};
  struct stat named {};
  return ::fstat(file.native(), &held) == 0 && ::stat(file.path().c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<BuildLock> BuildLock::take(const std::string& path, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644), path);
    if (!file.isOpen()) throw FileError("could not lock", path, systemReason(errno));
    if (::flock(file.native(), LOCK_EX | LOCK_NB) == 0) {
      if (stillAtItsPath(file)) return std::unique_ptr<BuildLock>(new BuildLock(std::move(file)));
      continue;
    }
    if (errno != EWOULDBLOCK) throw FileError("could not lock", path, systemReason(errno));
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

BuildLock::~BuildLock() {
  ::unlink(file_.path().c_str());
}
