/*
 * Gives the Windows wide calls the program's UTF-8 paths as UTF-16, with long paths made absolute
 * and prefixed. It also turns Windows error codes into reasons: codes that match an errno get
 * systemReason's wording, and the rest get FormatMessageW's text converted back to UTF-8 by
 * utf8Text.
 */
#include "WideText.h"

#include <algorithm>
#include <cerrno>

#include "io/FileError.h"
#include "io/PathText.h"

namespace {

std::string utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Two passes: a call with no buffer returns the byte count, then the same call fills a string of
  // exactly that size.
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::wstring widePath(const std::string& path) {
  constexpr std::size_t kShortestLimit = 248;  // CreateDirectoryW's
  std::wstring wide = fileSystemPath(path).wstring();
  // Windows turns no "/" into "\\" in a "\\?\" path, where a name joined on with "/" would be no name.
  if (wide.starts_with(LR"(\\?\)")) {
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
  }
  // Shorter paths pass as they are; only from 248 characters on is the path made absolute and
  // prefixed.
  if (wide.size() < kShortestLimit) return wide;
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  // The sizing call counts the terminating null and the filling call does not, so this resize
  // drops the null.
  full.resize(::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  // A UNC path "\\server\share\x" becomes "\\?\UNC\server\share\x": the prefix takes the place of
  // its two leading backslashes.
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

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
      // No errno says this, so the reason has its own words.
      return "is in use by another program";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason(text, length);
  ::LocalFree(text);
  // Messages end in a full stop and a line break; the caller adds its own ending.
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) {
    reason.pop_back();
  }
  // Trimmed, "Access is denied.\r\n" reads "Access is denied"; a message trimmed to nothing gives
  // "Windows error " and the decimal code instead.
  return reason.empty() ? "Windows error " + std::to_string(error) : utf8Text(reason);
}

std::string lastWindowsReason() {
  return windowsReason(::GetLastError());
}
