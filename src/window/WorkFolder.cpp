/*
 * Chooses the folder the program works in. It uses its own folder when writable and not a system
 * program folder, otherwise the per-user data folder. A note then names the folder used and why.
 */
#include "window/WorkFolder.h"

#include <filesystem>

#include "WorkFolderRules.h"
#include "io/PathText.h"

WorkFolder workFolderFor(const std::string& programFolder) {
  const char* reason = !writable(programFolder)               ? "is not writable"
                       : isSystemProgramFolder(programFolder) ? "holds the system's programs"
                                                              : nullptr;
  if (reason == nullptr) return {programFolder, std::nullopt};
  WorkFolder folder{userDataFolder(), std::nullopt};
  std::error_code error;
  // A failed creation is not fatal: its message joins the note.
  std::filesystem::create_directories(fileSystemPath(folder.path), error);
  folder.note = "Working in \"" + folder.path + "\"" +
                (error ? " (which could not be created: " + error.message() + ")" : std::string()) +
                ": the program's folder \"" + programFolder + "\" " + reason + ".";
  return folder;
}
