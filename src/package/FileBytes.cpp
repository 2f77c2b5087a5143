/*
 * Reads whole files for the zip component through one loop that opens a regular file and hands
 * each 1 MiB piece to a callback. readFileBytes appends the pieces to one string, while digestFile
 * folds them into a CRC-32 and a byte count without holding the file.
 */
#include "package/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>

#include "package/Deflate.h"
#include "package/Descriptor.h"
#include "package/FileError.h"
#include "package/RegularFile.h"

namespace {

constexpr std::size_t kPiece = 1 << 20;

// Reads the whole file in pieces, handing each to `take`.
template <class Take>
void readInPieces(const std::string& path, Take take) {
  const Descriptor file = openRegularFile(path);
  // The piece is allocated on the heap once per file and freed on every way out.
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  for (;;) {
    const ssize_t got = readSome(file.get(), piece.get(), kPiece);
    // A read of 0 means end of file; a failed read throws, naming the path.
    if (got == 0) return;
    if (got < 0) throw FileError("could not read", path, systemReason(errno));
    take(std::string_view(piece.get(), static_cast<std::size_t>(got)));
  }
}

}  // namespace

std::string readFileBytes(const std::string& path) {
  try {
    std::string bytes;
    struct stat info {};
    // The stat size only reserves room; a failed stat leaves the string to grow.
    if (::stat(path.c_str(), &info) == 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    readInPieces(path, [&](std::string_view piece) { bytes.append(piece); });
    return bytes;
  } catch (const std::bad_alloc&) {
    throw FileError("could not read", path, "not enough memory to hold the whole file");
  }
}

FileDigest digestFile(const std::string& path) {
  FileDigest digest;
  readInPieces(path, [&](std::string_view piece) {
    digest.crc = crc32Of(piece, digest.crc);
    digest.size += piece.size();
  });
  return digest;
}
