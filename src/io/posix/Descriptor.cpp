/*
 * Implements Descriptor and its read, write and size helpers on POSIX file descriptors, with a
 * negative value marking a closed one. Each failure throws FileError naming the descriptor's path.
 */
#include "io/Descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "io/FileError.h"

// The moved-from object gets -1, so its destructor closes nothing.
Descriptor::Descriptor(Descriptor&& other) noexcept
    : file_(std::exchange(other.file_, -1)), path_(std::move(other.path_)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Swapping hands this object's old descriptor to other, whose destructor then closes it.
  std::swap(file_, other.file_);
  std::swap(path_, other.path_);
  return *this;
}

Descriptor::~Descriptor() {
  if (file_ >= 0) ::close(file_);
}

bool Descriptor::isOpen() const {
  return file_ >= 0;
}

void Descriptor::close() {
  if (file_ < 0) return;
  // file_ becomes -1 before the result is checked, so the destructor never closes it a second
  // time.
  const int result = ::close(std::exchange(file_, -1));
  if (result != 0) throw FileError("could not write", path_, systemReason(errno));
}

std::size_t readFully(const Descriptor& file, std::span<char> into, std::optional<std::uint64_t> offset) {
  std::size_t got = 0;
  while (got < into.size()) {
    char* const at = into.data() + got;
    const std::size_t wanted = into.size() - got;
    // With an offset, pread reads at the offset plus the bytes read so far, leaving the file
    // position alone: offset 100 after 40 bytes reads at 140.
    const ssize_t some = offset ? ::pread(file.native(), at, wanted, static_cast<off_t>(*offset + got))
                                : ::read(file.native(), at, wanted);
    if (some < 0 && errno == EINTR) continue;
    if (some < 0) throw FileError("could not read", file.path(), systemReason(errno));
    // 0 is end of file, the only case where fewer bytes than asked come back.
    if (some == 0) break;
    got += static_cast<std::size_t>(some);
  }
  return got;
}

void writeFully(const Descriptor& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.native(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw FileError("could not write", file.path(), systemReason(errno));
    // A short write leaves the rest of bytes for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::uint64_t fileSize(const Descriptor& file) {
  struct stat info {};
  if (::fstat(file.native(), &info) != 0) throw FileError("could not read", file.path(), systemReason(errno));
  return static_cast<std::uint64_t>(info.st_size);
}
