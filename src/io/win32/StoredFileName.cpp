/*
 * Gives the name a file is stored under, expanding a short 8.3 alias to its long name when the
 * system finds the file.
 */
#include <windows.h>

#include "WindowsPath.h"
#include "io/PathText.h"

std::string storedFileName(const std::string& path) {
  const std::wstring wide = widePath(path);
  const DWORD size = ::GetLongPathNameW(wide.c_str(), nullptr, 0);
  // A file the system cannot find keeps the name as given.
  if (size == 0) return lastPathComponent(path);
  std::wstring longPath(size, L'\0');
  longPath.resize(::GetLongPathNameW(wide.c_str(), longPath.data(), size));
  if (longPath.empty()) return lastPathComponent(path);
  return lastPathComponent(utf8Path(longPath));
}
