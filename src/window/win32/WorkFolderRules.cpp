#include "WorkFolderRules.h"

#include <windows.h>

#include <array>
#include <filesystem>

#include "io/PathText.h"

namespace {

std::wstring environmentVariable(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

}  // namespace

// Windows decides who may write where by the folder's access list, which only
// an attempt reads right: a file that is gone again as soon as it is closed.
bool writable(const std::string& folder) {
  const std::filesystem::path probe = fileSystemPath(folder) / L"cratewright-write-test.tmp";
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Below "Program Files" an administrator may write, and below the user's own
// programs folder (where an installer that needs no administrator puts them)
// the user may, but programs there keep their users' files elsewhere.
bool isSystemProgramFolder(const std::string& folder) {
  const std::filesystem::path path = fileSystemPath(folder);
  const std::wstring localData = environmentVariable(L"LOCALAPPDATA");
  const std::array<std::wstring, 3> programFolders{environmentVariable(L"ProgramFiles"),
                                                   environmentVariable(L"ProgramFiles(x86)"),
                                                   localData.empty() ? localData : localData + L"\\Programs"};
  for (const std::wstring& programs : programFolders) {
    if (programs.empty()) continue;
    std::error_code error;
    for (std::filesystem::path part = path; !part.empty(); part = part.parent_path()) {
      if (std::filesystem::equivalent(part, programs, error)) return true;
      if (part == part.parent_path()) break;
    }
  }
  return false;
}

std::string userDataFolder() {
  std::wstring base = environmentVariable(L"LOCALAPPDATA");
  if (base.empty()) base = environmentVariable(L"USERPROFILE") + L"\\AppData\\Local";
  return utf8Path(std::filesystem::path(base) / L"Cratewright");
}
