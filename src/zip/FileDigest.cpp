#include "zip/FileDigest.h"

#include "deflate/Deflate.h"
#include "io/FileBytes.h"

FileDigest digestFile(const std::string& path) {
  FileDigest digest;
  readInPieces(path, [&](std::string_view piece) {
    digest.crc = crc32Of(piece, digest.crc);
    digest.size += piece.size();
  });
  return digest;
}
