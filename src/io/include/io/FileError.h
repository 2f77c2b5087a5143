#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

// A failed file or archive step. The message says what failed, on which path and
// why, e.g. `could not read "/maps/dm1.bsp": No such file or directory`.
class FileError : public std::runtime_error {
 public:
  FileError(std::string_view action, const std::string& path, std::string_view reason);

  // What failed, e.g. `could not read`.
  const std::string& action() const { return action_; }
  // Why it failed, as the system or library said it.
  const std::string& reason() const { return reason_; }

 private:
  std::string action_;
  std::string reason_;
};

// The operating system's description of an errno value.
std::string systemReason(int errorNumber);

// Why a step failed, in words: the failure's own text, or when memory ran out,
// how much the step needed (never only "std::bad_alloc").
std::string failureReason(const std::exception& failure, std::uint64_t bytesNeeded);
