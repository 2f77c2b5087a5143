/*
 * Turns a Windows error code into an exception whose message pairs the failed action with the
 * system's own wording.
 */
#include "support/WindowsError.h"

#include <stdexcept>

#include "support/WideText.h"

namespace {

std::string systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "error " + std::to_string(code);
  std::wstring message(text, length);
  LocalFree(text);
  // The system's text can end in a period and a line break, which would sit badly inside a longer
  // message, so they are cut.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.')) {
    message.pop_back();
  }
  return utf8FromWide(message);
}

}  // namespace

void throwWindowsError(DWORD code, const std::string& what) {
  throw std::runtime_error(what + ": " + systemMessage(code));
}
