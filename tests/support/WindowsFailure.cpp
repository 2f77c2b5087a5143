/*
 * Throws for the calling thread's last Windows error, with the system's wording for it.
 */
#include "support/WindowsFailure.h"

#include <windows.h>

#include <stdexcept>

#include "support/WideText.h"

namespace {

std::string windowsWords(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "error " + std::to_string(code);
  std::wstring reason(text, length);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) {
    reason.pop_back();
  }
  return utf8FromWide(reason);
}

}  // namespace

void failWithLastError(const std::string& what) {
  // The code is read before anything else runs, since later calls such as FormatMessageW may
  // change the thread's last error.
  const DWORD code = GetLastError();
  throw std::runtime_error(what + ": " + windowsWords(code));
}
