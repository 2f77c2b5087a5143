/*
 * Creates a uniquely named file beside the target, trying random names until one is free; commit
 * flushes it when asked and moves it over the target, and the destructor deletes it unless commit
 * finished.
 */
#include "io/TemporaryFile.h"

#include <windows.h>

#include <cerrno>
#include <random>

#include "WindowsPath.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"
#include "io/WindowsReason.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Gives up after this many names already taken.
constexpr int kAttempts = 100;

// Fills the trailing "XXXXXX" as mkstemp does.
void fillUniquePart(std::string& path, std::mt19937& random) {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // sizeof counts the trailing null, hence - 2: indexes 0 to 61 over the 62 characters.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  // Overwrites the last six characters whatever they are, so the pattern must end in its
  // six-character placeholder.
  for (auto at = path.end() - 6; at != path.end(); ++at) *at = kCharacters[pick(random)];
}

// Windows says "Access is denied" for a target the user may not replace, for a
// folder in the way, and for a file another program holds open: say which.
std::string replaceFailure(const std::string& target) {
  const DWORD error = ::GetLastError();
  if (error != ERROR_ACCESS_DENIED) return windowsReason(error);
  if (isFolder(target)) return systemReason(EISDIR);
  // A DELETE open with full sharing fails with a sharing violation only when another program holds
  // the target without sharing.
  const HANDLE probe = ::CreateFileW(widePath(target).c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  // It opened, so the denial came from permissions and the plain reason stands.
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    return windowsReason(error);
  }
  return windowsReason(::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : error);
}

}  // namespace

TemporaryFile::TemporaryFile(std::string target) : target_(std::move(target)) {
  const std::string pattern = joinedPath(parentFolder(target_), nameFor(target_));
  // Seeded from random_device so separate processes are unlikely to try the same names.
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 1;; ++attempt) {
    path_ = pattern;
    fillUniquePart(path_, random);
    const HANDLE file = ::CreateFileW(widePath(path_).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_.emplace(file, target_);
      return;
    }
    const DWORD error = ::GetLastError();
    // Any other error, or the hundredth taken name, ends the attempts.
    if (error != ERROR_FILE_EXISTS || attempt == kAttempts) {
      path_.clear();
      fail(windowsReason(error));
    }
  }
}

TemporaryFile::~TemporaryFile() {
  file_.reset();
  if (!committed_ && !path_.empty()) ::DeleteFileW(widePath(path_).c_str());
}

void TemporaryFile::commit(bool durable) {
  if (durable) {
    // Windows flushes only through a handle that may write.
    std::optional<Descriptor> reopened;
    // With no handle left, the file is opened for writing just to flush it.
    if (!file_) {
      reopened.emplace(::CreateFileW(widePath(path_).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr),
                       target_);
    }
    const Descriptor& flushed = file_ ? *file_ : *reopened;
    if (!flushed.isOpen() || !::FlushFileBuffers(flushed.native())) fail(lastWindowsReason());
  }
  closeFile();
  // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk.
  if (!::MoveFileExW(widePath(path_).c_str(), widePath(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fail(replaceFailure(target_));
  }
  // Set last, so a failed move leaves the temporary file for the destructor to delete.
  committed_ = true;
}
