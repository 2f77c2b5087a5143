#include "RawArchiveFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "io/FileError.h"
#include "io/RegularFile.h"

RawArchiveFile::RawArchiveFile(const std::string& path) : path_(path), file_(openRegularFile(path)) {
  struct stat info {};
  if (::fstat(file_.get(), &info) != 0) throw FileError("could not read", path, systemReason(errno));
  size_ = info.st_size;
}

std::string RawArchiveFile::read(std::int64_t offset, std::int64_t length) const {
  length = std::max<std::int64_t>(0, std::min(length, size_ - offset));
  std::string bytes(static_cast<std::size_t>(length), '\0');
  const ssize_t got = readFully(file_.get(), bytes, offset);
  if (got < 0) throw FileError("could not read", path_, systemReason(errno));
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}
