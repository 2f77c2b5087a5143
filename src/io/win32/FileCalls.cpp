#include "FileCalls.h"

#include <windows.h>

#include "FileTimeConversion.h"
#include "WideText.h"
#include "io/FileError.h"
#include "io/PathText.h"

FileTime modifiedTime(const Descriptor& file) {
  FILETIME written{};
  if (!::GetFileTime(file.native(), nullptr, nullptr, &written)) {
    throw FileError("could not read", file.path(), lastWindowsReason());
  }
  return fileTimeOf(written);
}

void setModifiedTime(const Descriptor& file, FileTime time) {
  const FILETIME written = windowsTimeOf(time);
  if (!::SetFileTime(file.native(), nullptr, nullptr, &written)) {
    throw FileError("could not write", file.path(), lastWindowsReason());
  }
}

void setModifiedTime(const std::string& path, FileTime time) {
  const Descriptor file(::CreateFileW(widePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                        path);
  if (!file.isOpen()) throw FileError("could not set the time of", path, lastWindowsReason());
  const FILETIME written = windowsTimeOf(time);
  if (!::SetFileTime(file.native(), nullptr, nullptr, &written)) {
    throw FileError("could not set the time of", path, lastWindowsReason());
  }
}

void copyContents(const Descriptor& from, const Descriptor& to) {
  copyThroughBuffer(from, to);
}

void createFolders(const std::string& path) {
  if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) return;
  DWORD error = ::GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) {
    const std::string parent = parentFolder(path);
    if (parent != path && parent != ".") {
      createFolders(parent);
      if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) return;
      error = ::GetLastError();
    }
  }
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
  }
  throw FileError("could not create the folder", path, windowsReason(error));
}
