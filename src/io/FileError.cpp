/*
 * Builds FileError messages and the reason texts that go into them.
 */
#include "io/FileError.h"

#include <cstring>
#include <new>

#include "io/PathText.h"

FileError::FileError(std::string_view action, const std::string& path, std::string_view reason)
    : std::runtime_error(std::string(action) + " \"" + systemPath(path) + "\": " + std::string(reason)),
      action_(action),
      reason_(reason) {}

std::string systemReason(int errorNumber) {
  return std::strerror(errorNumber);
}

// Any failure other than bad_alloc keeps its own text. With bad_alloc, 4096 gives "not enough
// memory to hold 4096 bytes".
std::string failureReason(const std::exception& failure, std::uint64_t bytesNeeded) {
  if (dynamic_cast<const std::bad_alloc*>(&failure) == nullptr) return failure.what();
  return "not enough memory to hold " + std::to_string(bytesNeeded) + " bytes";
}
