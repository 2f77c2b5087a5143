#include "io/FileError.h"

#include <cstring>

FileError::FileError(std::string_view action, const std::string& path, std::string_view reason)
    : std::runtime_error(std::string(action) + " \"" + path + "\": " + std::string(reason)),
      action_(action),
      reason_(reason) {}

std::string systemReason(int errorNumber) {
  return std::strerror(errorNumber);
}
