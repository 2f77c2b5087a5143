#include "io/RegularFile.h"

#include <windows.h>

#include <cerrno>

#include "WindowsPath.h"
#include "io/FileError.h"
#include "io/WindowsReason.h"

namespace {

// Why the failed look at a path's file matters: nothing when there is none.
std::optional<std::string> unlessMissing(DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
  return windowsReason(error);
}

}  // namespace

std::variant<Descriptor, std::string> tryOpenRegularFile(const std::string& path) {
  const std::wstring wide = widePath(path);
  // A device such as NUL may have no attributes to give: opening it says what it is.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return systemReason(EISDIR);
  }
  // Others may read, write and even replace it meanwhile, as they may elsewhere.
  Descriptor file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                  path);
  if (!file.isOpen()) return lastWindowsReason();
  // A console, a printer port or a pipe could make the first read wait forever.
  if (::GetFileType(file.native()) != FILE_TYPE_DISK) return kNotARegularFile;
  return file;
}

bool isRegularFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::optional<std::string> replaceProblem(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return unlessMissing(::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return systemReason(EISDIR);
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return kNotARegularFile;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return "is read-only";
  return std::nullopt;
}

std::optional<std::string> inUseProblem(const std::string& path) {
  // The build reads the old package and then replaces it: a program that
  // holds it without sharing both makes the build fail, so it is told
  // before any deflating, rather than at the end.
  const HANDLE file = ::CreateFileW(widePath(path).c_str(), GENERIC_READ | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return unlessMissing(::GetLastError());
  ::CloseHandle(file);
  return std::nullopt;
}
