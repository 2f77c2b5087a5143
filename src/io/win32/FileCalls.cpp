/*
 * Reads and sets modification times, copies contents and creates folders with missing parents
 * through Windows calls, turning their failures into FileError.
 */
#include "FileCalls.h"

#include <windows.h>

#include <cerrno>
#include <optional>

#include "FileTimeConversion.h"
#include "WindowsPath.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"
#include "io/WindowsReason.h"

FileTime modifiedTime(const Descriptor& file) {
  FILETIME written{};
  // The null arguments skip the creation and access times.
  if (!::GetFileTime(file.native(), nullptr, nullptr, &written)) {
    throw FileError("could not read", file.path(), lastWindowsReason());
  }
  return fileTimeOf(written);
}

void setModifiedTime(const Descriptor& file, FileTime time) {
  const FILETIME written = windowsTimeOf(time);
  // Null arguments leave the creation and access times unchanged.
  if (!::SetFileTime(file.native(), nullptr, nullptr, &written)) {
    throw FileError("could not write", file.path(), lastWindowsReason());
  }
}

void setModifiedTime(const std::string& path, FileTime time) {
  // The reparse-point flag sets the time of a link itself, not its target; backup semantics let a
  // folder be opened too.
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
  // No system copy call is tried here.
  copyThroughBuffer(from, to);
}

namespace {

// Creates the folder and its missing parents; the reason it could not, or nothing.
std::optional<std::string> createFolder(const std::string& path) {
  if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) return std::nullopt;
  DWORD error = ::GetLastError();
  // A missing parent: create the chain above first, recursively, then try this folder once more.
  if (error == ERROR_PATH_NOT_FOUND) {
    const std::string parent = parentFolder(path);
    // Stops at a root, whose parent is itself, and at a bare name, whose parent is ".".
    if (parent != path && parent != ".") {
      if (auto problem = createFolder(parent)) return problem;
      if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) return std::nullopt;
      // A folder made by someone else meanwhile gives ERROR_ALREADY_EXISTS, which counts as
      // success below.
      error = ::GetLastError();
    }
  }
  if (error == ERROR_ALREADY_EXISTS) {
    // Something is there: fine when it is a folder; a file in the way is worded as elsewhere.
    if (isFolder(path)) return std::nullopt;
    return systemReason(ENOTDIR);
  }
  return windowsReason(error);
}

}  // namespace

void createFolders(const std::string& path) {
  if (auto problem = createFolder(path)) throw FileError("could not create the folder", path, *problem);
}
