#pragma once

#include <stdexcept>

// A file whose content is not what its format says: truncated, inconsistent or
// malformed. The message says what is wrong; the caller adds which file.
class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
