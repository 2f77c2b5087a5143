#pragma once

// Files as only Windows has them: held open by another program, and below
// folders too deep for the standard library to remove.
#include <doctest/doctest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "io/PathText.h"
#include "support/TemporaryFolder.h"

// Another program's handle on a file, shared as that program chose.
class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD sharing)
      : handle_(::CreateFileW(fileSystemPath(path).wstring().c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {
    REQUIRE(handle_ != INVALID_HANDLE_VALUE);
  }
  ~HeldOpen() { ::CloseHandle(handle_); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  HANDLE handle_;
};

// The standard library cannot remove paths past 260 characters: shortens the
// folders' names from the top, each while its own path is still short enough.
inline void shortenForRemoval(const TemporaryFolder& folder, const std::string& deep) {
  std::filesystem::path shortened = fileSystemPath(folder.path());
  for (const auto& part : std::filesystem::relative(fileSystemPath(deep), shortened)) {
    std::filesystem::rename(shortened / part, shortened / "d");
    shortened /= "d";
  }
}
