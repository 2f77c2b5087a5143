/*
 * Throws a runtime_error with the thread's last Windows error, in words or, failing those, as a
 * number.
 */
#include "support/WindowsFailure.h"

#include <stdexcept>

#include "io/WindowsReason.h"

void failWithLastError(const std::string& what) {
  const DWORD code = GetLastError();
  const std::string words = windowsWords(code);
  throw std::runtime_error(what + ": " + (words.empty() ? "error " + std::to_string(code) : words));
}
