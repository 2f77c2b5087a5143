#include "ProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <array>
#include <filesystem>

namespace {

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

std::string userDataFolder() {
  // Qt's answer follows the desktop's rules: $XDG_DATA_HOME, else ~/.local/share.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QFile::encodeName(data).toStdString() + "/cratewright";
}

}  // namespace

std::string programFolder() {
  // The system's bytes: Qt's answer is text, which loses a folder name that is not UTF-8.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return program.parent_path().string();
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

WorkFolder workFolderFor(const std::string& programFolder) {
  const char* reason = !writable(programFolder)               ? "is not writable"
                       : isSystemProgramFolder(programFolder) ? "holds the system's programs"
                                                              : nullptr;
  if (reason == nullptr) return {programFolder, std::nullopt};
  WorkFolder folder{userDataFolder(), std::nullopt};
  std::error_code error;
  std::filesystem::create_directories(folder.path, error);
  folder.note = "Working in \"" + folder.path + "\"" +
                (error ? " (which could not be created: " + error.message() + ")" : std::string()) +
                ": the program's folder \"" + programFolder + "\" " + reason + ".";
  return folder;
}
