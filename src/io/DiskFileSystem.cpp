#include "io/DiskFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "io/Descriptor.h"
#include "io/FileBytes.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "io/RegularFile.h"
#include "io/TemporaryFile.h"

namespace {

// Returns 0 or the errno of the failed write.
int writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Copies what is left of `from` into `to`: the kernel copies where it can, so
// no input ever passes through our memory whole. Returns 0, a read error as
// -errno, or a write error as errno.
int copyRest(int from, int to) {
  for (;;) {
    const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (copied == 0) return 0;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    break;  // not between these two files: copy through a buffer instead
  }
  constexpr std::size_t kPiece = 1 << 20;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  for (;;) {
    const ssize_t got = readFully(from, {piece.get(), kPiece});
    if (got < 0) return -errno;
    if (const int error = writeFully(to, {piece.get(), static_cast<std::size_t>(got)})) return error;
    if (static_cast<std::size_t>(got) < kPiece) return 0;
  }
}

// The file's modification time as futimens and utimensat take it, the access time left alone.
struct NewTimes {
  timespec times[2];
};

NewTimes modificationTimeOf(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw FileError("could not read", path, systemReason(errno));
  return {{{0, UTIME_OMIT}, info.st_mtim}};
}

}  // namespace

std::string DiskFileSystem::lookup(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string name = lastPathComponent(path);
  return name.starts_with('.') ? std::string() : name;
}

std::uint64_t DiskFileSystem::length(const std::string& path) const {
  const Descriptor file = openRegularFile(path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw FileError("could not read", path, systemReason(errno));
  return static_cast<std::uint64_t>(info.st_size);
}

std::string DiskFileSystem::readAll(const std::string& path) const {
  return readFileBytes(path);
}

void DiskFileSystem::writeAll(const std::string& path, std::string_view bytes) {
  TemporaryFile file(path);
  if (const int error = writeFully(file.fd(), bytes)) throw FileError("could not write", path, systemReason(error));
  file.commit(false);
}

void DiskFileSystem::copyFile(const std::string& source, const std::string& target) {
  const Descriptor input = openRegularFile(source);
  const NewTimes times = modificationTimeOf(input.get(), source);
  TemporaryFile file(target);
  const int result = copyRest(input.get(), file.fd());
  if (result < 0) throw FileError("could not read", source, systemReason(-result));
  if (result > 0) throw FileError("could not write", target, systemReason(result));
  if (::futimens(file.fd(), times.times) != 0) throw FileError("could not write", target, systemReason(errno));
  file.commit(false);
}

void DiskFileSystem::copyModifiedTime(const std::string& model, const std::string& path) {
  const NewTimes times = modificationTimeOf(openRegularFile(model).get(), model);
  if (::utimensat(AT_FDCWD, path.c_str(), times.times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw FileError("could not set the time of", path, systemReason(errno));
  }
}

void DiskFileSystem::makeFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw FileError("could not create the folder", path, error.message());
}
