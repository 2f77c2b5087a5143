#include "io/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>

#include "io/Descriptor.h"
#include "io/FileError.h"
#include "io/RegularFile.h"

namespace {

constexpr std::size_t kPiece = 1 << 20;

}  // namespace

void readInPieces(const std::string& path, const std::function<void(std::string_view)>& take) {
  const Descriptor file = openRegularFile(path);
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  for (;;) {
    const ssize_t got = readFully(file.get(), {piece.get(), kPiece});
    if (got < 0) throw FileError("could not read", path, systemReason(errno));
    if (got > 0) take(std::string_view(piece.get(), static_cast<std::size_t>(got)));
    if (static_cast<std::size_t>(got) < kPiece) return;
  }
}

ByteBuffer readFileBuffer(const std::string& path, ByteBuffer buffer) {
  try {
    const Descriptor file = openRegularFile(path);
    struct stat info {};
    // One byte more than the size tells a file that grew.
    buffer.makeRoom((::fstat(file.get(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0) + 1);
    for (;;) {
      const std::span<char> room = buffer.room();
      const ssize_t got = readFully(file.get(), room);
      if (got < 0) throw FileError("could not read", path, systemReason(errno));
      buffer.commit(static_cast<std::size_t>(got));
      if (static_cast<std::size_t>(got) < room.size()) return buffer;
      buffer.grow(2 * buffer.capacity() + kPiece);
    }
  } catch (const std::bad_alloc&) {
    throw FileError("could not read", path, "not enough memory to hold the whole file");
  }
}

std::string readFileBytes(const std::string& path) {
  return std::string(readFileBuffer(path).view());
}
