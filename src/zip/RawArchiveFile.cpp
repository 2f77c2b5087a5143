/*
 * Reads byte ranges of an archive through a descriptor opened on construction, clamping each read
 * to the size taken then.
 */
#include "RawArchiveFile.h"

#include <algorithm>

#include "io/FileError.h"
#include "io/RegularFile.h"

RawArchiveFile::RawArchiveFile(const std::string& path)
    : path_(path), file_(openRegularFile(path)), size_(static_cast<std::int64_t>(fileSize(file_))) {}

std::string RawArchiveFile::read(std::int64_t offset, std::int64_t length) const {
  // Size 100, offset 90, length 20 gives 10; an offset at or past the end gives 0.
  length = std::max<std::int64_t>(0, std::min(length, size_ - offset));
  std::string bytes(static_cast<std::size_t>(length), '\0');
  bytes.resize(readInto(offset, bytes));
  return bytes;
}

std::size_t RawArchiveFile::readInto(std::int64_t offset, std::span<char> into) const {
  if (offset >= size_) return 0;
  return readFully(file_, into.first(std::min<std::size_t>(into.size(), static_cast<std::size_t>(size_ - offset))),
                   static_cast<std::uint64_t>(offset));
}
