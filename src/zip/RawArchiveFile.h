#pragma once

#include <cstdint>
#include <string>

#include "io/Descriptor.h"

// An archive's bytes read where they lie, without a zip library.
class RawArchiveFile {
 public:
  // Throws FileError when the file cannot be opened as a regular file.
  explicit RawArchiveFile(const std::string& path);

  std::int64_t size() const { return size_; }
  const std::string& path() const { return path_; }
  // Up to `length` bytes from `offset`; fewer past the end of the file.
  // Throws FileError with the system's reason.
  std::string read(std::int64_t offset, std::int64_t length) const;

 private:
  std::string path_;
  Descriptor file_;
  std::int64_t size_ = 0;
};
