/*
 * Streams a file through readInPieces, folding each piece into a running CRC-32 and byte count,
 * and tells `read` the total so far.
 */
#include "zip/FileDigest.h"

#include "deflate/Deflate.h"
#include "io/FileBytes.h"

FileDigest digestFile(const std::string& path, const std::function<void(std::uint64_t)>& read) {
  FileDigest digest;
  readInPieces(path, [&](std::string_view piece) {
    digest.crc = crc32Of(piece, digest.crc);
    digest.size += piece.size();
    if (read) read(digest.size);
  });
  return digest;
}
