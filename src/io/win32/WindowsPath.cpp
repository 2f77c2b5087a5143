#include "WindowsPath.h"

#include <windows.h>

#include <algorithm>

#include "io/PathText.h"

std::wstring widePath(const std::string& path) {
  constexpr std::size_t kShortestLimit = 248;  // CreateDirectoryW's
  std::wstring wide = fileSystemPath(path).wstring();
  // Windows turns no "/" into "\\" in a "\\?\" path, where a name joined on with "/" would be no name.
  if (wide.starts_with(LR"(\\?\)")) {
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
  }
  if (wide.size() < kShortestLimit) return wide;
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}
