#include "io/FileStatus.h"

#include <windows.h>

#include <optional>

#include "FileTimeConversion.h"
#include "WindowsPath.h"
#include "io/Descriptor.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "io/WindowsReason.h"

FileStatus fileStatus(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data)) {
    throw FileError("could not read", path, lastWindowsReason());
  }
  return {(std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
          static_cast<std::time_t>(fileTimeOf(data.ftLastWriteTime).seconds)};
}

bool pathExists(const std::string& path) {
  return ::GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// Asked of the file itself: the system follows every link and junction on the
// way. Nothing when Wine, which answers only within MAX_PATH characters, has no
// room for the answer (it fails with ERROR_MORE_DATA; Windows gives the room it needs).
std::optional<std::wstring> finalPath(const std::string& path) {
  const Descriptor file(::CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                        path);
  if (!file.isOpen()) throw FileError("could not find the real path of", path, lastWindowsReason());
  std::wstring real(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size =
        ::GetFinalPathNameByHandleW(file.native(), real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED);
    if (size == 0 && ::GetLastError() == ERROR_MORE_DATA) return std::nullopt;
    if (size == 0) throw FileError("could not find the real path of", path, lastWindowsReason());
    if (size < real.size()) {
      real.resize(size);
      return real;
    }
    real.resize(size);
  }
}

}  // namespace

std::string realPath(const std::string& path) {
  const std::optional<std::wstring> real = finalPath(path);
  if (!real) {
    // The real path of its folder, and its own name, which must then be no link.
    const std::string whole = utf8Path(widePath(path));
    const std::string folder = parentFolder(whole);
    const DWORD attributes = ::GetFileAttributesW(widePath(whole).c_str());
    if (folder == whole || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      throw FileError("could not find the real path of", path, windowsReason(ERROR_MORE_DATA));
    }
    return joinedPath(realPath(folder), lastPathComponent(whole));
  }
  // The answer comes in the long form: "\\?\C:\..." or "\\?\UNC\server\...".
  if (real->starts_with(LR"(\\?\UNC\)")) return "\\\\" + utf8Path(real->substr(8));
  if (real->starts_with(LR"(\\?\)")) return utf8Path(real->substr(4));
  return utf8Path(*real);
}
