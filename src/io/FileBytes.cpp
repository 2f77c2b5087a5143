/*
 * Reads whole files through readFully. readInPieces hands 1 MiB pieces to a callback.
 * readFileBuffer sizes a ByteBuffer from the file's current size and keeps reading while the file
 * turns out larger.
 */
#include "io/FileBytes.h"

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
    const std::size_t got = readFully(file, {piece.get(), kPiece});
    if (got > 0) take(std::string_view(piece.get(), got));
    // An empty file ends on the first read without calling take.
    if (got < kPiece) return;
  }
}

ByteBuffer readFileBuffer(const std::string& path, ByteBuffer buffer) {
  try {
    const Descriptor file = openRegularFile(path);
    // One byte more than the size tells a file that grew.
    buffer.makeRoom(static_cast<std::size_t>(fileSize(file)) + 1);
    for (;;) {
      const std::span<char> room = buffer.room();
      const std::size_t got = readFully(file, room);
      buffer.commit(got);
      // A read that leaves room unfilled reached the end. A full one means the file grew past its
      // size, so more room is asked for: twice the capacity plus 1 MiB.
      if (got < room.size()) return buffer;
      buffer.grow(2 * buffer.capacity() + kPiece);
    }
  } catch (const std::bad_alloc&) {
    throw FileError("could not read", path, "not enough memory to hold the whole file");
  }
}

std::string readFileBytes(const std::string& path) {
  return std::string(readFileBuffer(path).view());
}
