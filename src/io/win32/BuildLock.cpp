#include "io/BuildLock.h"

#include <windows.h>

#include <thread>

#include "WindowsPath.h"
#include "io/FileError.h"
#include "io/WindowsReason.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Which file it is: the volume and the file's number on it (Windows has no inodes).
struct Identity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file, &information)) return std::nullopt;
  return Identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Whether the file is still the one at its path: a build that ends removes
// its lock file, and a lock on a removed file protects nothing.
bool stillAtItsPath(const Descriptor& file) {
  const Descriptor named(::CreateFileW(widePath(file.path()).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                         file.path());
  if (!named.isOpen()) return false;
  const auto held = identityOf(file.native());
  return held && held == identityOf(named.native());
}

}  // namespace

std::unique_ptr<BuildLock> BuildLock::take(const std::string& path, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    Descriptor file(::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                    path);
    DWORD error = ERROR_SUCCESS;
    if (!file.isOpen()) {
      // A lock file that its build is removing refuses to open until it is gone.
      error = ::GetLastError();
      if (error != ERROR_ACCESS_DENIED || std::chrono::steady_clock::now() >= deadline) {
        throw FileError("could not lock", path, windowsReason(error));
      }
    } else {
      OVERLAPPED whole{};
      if (::LockFileEx(file.native(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                       &whole)) {
        if (stillAtItsPath(file)) return std::unique_ptr<BuildLock>(new BuildLock(std::move(file)));
        continue;
      }
      error = ::GetLastError();
      if (error != ERROR_LOCK_VIOLATION) throw FileError("could not lock", path, windowsReason(error));
      if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

BuildLock::~BuildLock() {
  // Removed while still held, so no other build can take a lock on it in between.
  FILE_DISPOSITION_INFO remove{TRUE};
  ::SetFileInformationByHandle(file_.native(), FileDispositionInfo, &remove, sizeof remove);
}
