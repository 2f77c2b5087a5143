#pragma once

#include <cstdint>
#include <string>

// An archive's bytes read where they lie, without a zip library: in a file,
// or in memory.
class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;
  virtual std::int64_t size() const = 0;
  // The archive's path, for messages.
  virtual const std::string& path() const = 0;
  // Up to `length` bytes from `offset`; fewer past the end. Throws FileError
  // with the system's reason.
  virtual std::string read(std::int64_t offset, std::int64_t length) const = 0;
};
