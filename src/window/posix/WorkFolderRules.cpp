#include "WorkFolderRules.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

// Where the system keeps its programs, and where this one was built to be
// installed: never a place to write in, not even for root, who may.
bool isSystemProgramFolder(const std::string& folder) {
  const std::array<const char*, 5> folders{"/bin", "/usr/bin", "/usr/local/bin", "/usr/games",
                                           CRATEWRIGHT_INSTALL_BINDIR};
  for (const char* system : folders) {
    std::error_code error;
    if (std::filesystem::equivalent(folder, system, error)) return true;
  }
  return false;
}

bool writable(const std::string& folder) {
  if (::access(folder.c_str(), W_OK) != 0) return false;
  // Root may write anywhere; a folder whose mode lets nobody write is still not meant for writing.
  struct stat info {};
  return ::geteuid() != 0 || (::stat(folder.c_str(), &info) == 0 && (info.st_mode & 0222) != 0);
}

namespace {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

// The desktop's rules: $XDG_DATA_HOME when it names a folder by its full path,
// else ~/.local/share.
std::string userDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base = data != nullptr && data[0] == '/' ? std::string(data) : homeFolder() + "/.local/share";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/cratewright";
}
