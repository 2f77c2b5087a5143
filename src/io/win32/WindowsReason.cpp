/*
 * Words a Windows error code for the log. Common codes reuse systemReason's errno wording, so a
 * failure reads as it does on other systems. The rest take windowsWords, the system's own message
 * trimmed and converted to UTF-8, or the decimal code when it has none.
 */
#include "io/WindowsReason.h"

#include <cerrno>

#include "io/FileError.h"
#include "io/WindowsText.h"

std::string windowsReason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return systemReason(ENOENT);
    case ERROR_ACCESS_DENIED:
      return systemReason(EACCES);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return systemReason(EEXIST);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return systemReason(ENOSPC);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return systemReason(ENOMEM);
    case ERROR_DIRECTORY:
      return systemReason(ENOTDIR);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "is in use by another program";
    default:
      break;
  }
  const std::string words = windowsWords(error);
  return words.empty() ? "Windows error " + std::to_string(error) : words;
}

std::string lastWindowsReason() {
  return windowsReason(::GetLastError());
}

std::string windowsWords(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A null text, as when no message comes back, gives an empty string.
  std::wstring words(text != nullptr ? text : L"", length);
  ::LocalFree(text);
  // The caller adds its own ending.
  while (!words.empty() &&
         (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.' || words.back() == L' ')) {
    // Spaces are trimmed with the rest, so an ending of a full stop, a space and a line break
    // leaves only the words.
    words.pop_back();
  }
  return utf8Text(words);
}
