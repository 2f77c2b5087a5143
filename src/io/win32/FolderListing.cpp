/*
 * Lists a folder through FindFirstFileExW and FindNextFileW, skipping . and .., and marks each
 * entry as folder or file and whether it is a reparse point.
 */
#include "io/FolderListing.h"

#include "WindowsPath.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "io/WindowsReason.h"

namespace {

// Closes the search handle on each way out, a throw included.
struct FindHandle {
  HANDLE handle;
  ~FindHandle() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

}  // namespace

// The system's own listing, on the long form of the path: the runtime's
// lists deep folders wrongly.
std::vector<FolderEntry> listFolder(const std::string& folder) {
  std::wstring pattern = widePath(folder);
  // A separator and * make the pattern match everything inside the folder.
  if (!pattern.ends_with(L'\\') && !pattern.ends_with(L'/')) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const FindHandle listing{
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0)};
  if (listing.handle == INVALID_HANDLE_VALUE) {
    throw FileError("could not read the folder", folder, lastWindowsReason());
  }
  std::vector<FolderEntry> entries;
  do {
    const std::wstring name = found.cFileName;
    // continue in a do-while still runs the FindNextFileW condition, so skipping moves on.
    if (name == L"." || name == L"..") continue;
    // Unlike the POSIX listing, a link is classed by its own attributes, not its target's.
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back({utf8Path(name), isFolder ? FolderEntry::Kind::Folder : FolderEntry::Kind::File,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (::FindNextFileW(listing.handle, &found));
  // A false FindNextFileW means the end only when the error is ERROR_NO_MORE_FILES.
  if (const DWORD error = ::GetLastError(); error != ERROR_NO_MORE_FILES) {
    throw FileError("could not read the folder", folder, windowsReason(error));
  }
  return entries;
}
