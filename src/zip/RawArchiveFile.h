#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ArchiveBytes.h"
#include "io/Descriptor.h"

// An archive file, read where its records lie.
class RawArchiveFile : public ArchiveBytes {
 public:
  // Throws FileError when the file cannot be opened as a regular file.
  explicit RawArchiveFile(const std::string& path);

  std::int64_t size() const override { return size_; }
  const std::string& path() const override { return path_; }
  std::string read(std::int64_t offset, std::int64_t length) const override;
  // Fills `into` from `offset`, as far as the file goes; returns how much it
  // filled. For data read in pieces, with no buffer of its own each time.
  std::size_t readInto(std::int64_t offset, std::span<char> into) const;

 private:
  std::string path_;
  Descriptor file_;
  std::int64_t size_ = 0;
};
