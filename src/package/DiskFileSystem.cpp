/*
 * Carries out the file system's operations on the local disk through POSIX calls, turning each
 * failure into a FileError that names the path and the system's reason. Reads loop until end of
 * file and writes loop until every byte is out, both retrying calls a signal interrupts. A new
 * file's bytes go to a temporary file beside the target, which is renamed over the target only
 * after the write, permission change and close have all succeeded. A local Descriptor closes each
 * opened file on every way out.
 */
#include "package/DiskFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>

#include "package/FileError.h"
#include "project/PathText.h"

namespace {

// Closes the descriptor on every way out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // Copying is deleted so that one descriptor is never closed twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting the result: a failed close can mean lost data.
  int close() {
    // fd_ becomes -1 even when close fails, so the destructor never closes it a second time.
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

mode_t currentUmask() {
  // The umask can only be read by setting it: this sets 0, gets the old mask back and restores it
  // at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Returns 0 or the errno of the failed write.
int writeFully(int fd, std::string_view bytes) {
  // write may take fewer bytes than asked, so the loop drops what was written and writes the rest;
  // an empty view returns 0 without a call.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A write interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

std::string DiskFileSystem::lookup(const std::string& path) const {
  struct stat info {};
  // Anything that cannot be stat'ed or is not a regular file gives an empty name, meaning not
  // found.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string name = lastPathComponent(path);
  // Hidden files, whose names start with a dot, are reported as not found, the same as missing
  // ones.
  return name.starts_with('.') ? std::string() : name;
}

std::uint64_t DiskFileSystem::length(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileError("could not read", path, systemReason(errno));
  // stat succeeds on a folder, so a folder is refused here with EISDIR's reason instead of giving
  // its size.
  if (S_ISDIR(info.st_mode)) throw FileError("could not read", path, systemReason(EISDIR));
  return static_cast<std::uint64_t>(info.st_size);
}

void DiskFileSystem::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) throw FileError("could not delete", path, systemReason(errno));
}

std::string DiskFileSystem::readAll(const std::string& path) const {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw FileError("could not read", path, systemReason(errno));
  try {
    struct stat info {};
    std::string bytes;
    // The fstat size only reserves room; the loop reads until end of file, so a failed fstat just
    // lets the string grow as it goes.
    if (::fstat(file.get(), &info) == 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
      const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
      if (got == 0) return bytes;
      if (got < 0) {
        if (errno == EINTR) continue;
        throw FileError("could not read", path, systemReason(errno));
      }
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory while reserving or appending becomes a FileError naming the file.
    throw FileError("could not read", path, "not enough memory to hold the whole file");
  }
}

void DiskFileSystem::writeAll(const std::string& path, std::string_view bytes) {
  // Write beside the target and rename over it, so the target is either the old
  // file or the complete new one, never a mix.
  const std::string folder = path.substr(0, path.rfind(kPathSeparator) + 1);
  // With "out/a.pk3" the folder is "out/"; with no separator, rfind gives npos, npos + 1 wraps to
  // 0 and the temporary goes in the current folder. Its leading dot makes lookup report it as not
  // found.
  std::string temporary = folder + ".cratewright-XXXXXX";
  Descriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) throw FileError("could not write", path, systemReason(errno));
  // Returns the first failing errno, or 0; the close comes before the rename so that a failed
  // close never replaces the target.
  const int failure = [&] {
    if (const int writeError = writeFully(file.get(), bytes)) return writeError;
    // mkstemp makes the file private; staged files get the usual permissions.
    if (::fchmod(file.get(), 0666 & ~currentUmask()) != 0) return errno;
    if (file.close() != 0) return errno;
    if (::rename(temporary.c_str(), path.c_str()) != 0) return errno;
    return 0;
  }();
  if (failure != 0) {
    ::unlink(temporary.c_str());
    throw FileError("could not write", path, systemReason(failure));
  }
}

void DiskFileSystem::makeFolders(const std::string& path) {
  std::error_code error;
  // An existing folder is not an error; failures come back through the error code and become a
  // FileError.
  std::filesystem::create_directories(path, error);
  if (error) throw FileError("could not create the folder", path, error.message());
}
