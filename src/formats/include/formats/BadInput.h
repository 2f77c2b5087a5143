#pragma once

#include <stdexcept>

// A file whose content is not what its format says: truncated, inconsistent or
// malformed. The message says what is wrong; the caller adds which file.
class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Content that may be well formed, but would take far more memory to hold than
// any real file of its kind: it is not read. The message says how much.
class TooMuchToHold : public BadInput {
 public:
  using BadInput::BadInput;
};
