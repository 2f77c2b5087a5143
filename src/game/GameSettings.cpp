/*
 * Reads and writes the saved game setup at the path that gameSettingsPath gives. Reading turns a
 * missing, oversized or unreadable file into an empty setup. It adds a message for the last two
 * cases, and for a FileError or ProjectFileError; it gives no message when the file does not
 * exist.
 */
#include "game/GameSettings.h"

#include "io/DiskFileSystem.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"
#include "projectfile/ProjectFile.h"

namespace {

// A few paths and a line of arguments; anything larger is not ours.
constexpr std::uint64_t kLargestSettingsFile = 64 * 1024;

}  // namespace

GameSettingsRead readGameSettings() {
  const std::optional<std::string> path = gameSettingsPath();
  if (!path || !pathExists(*path)) return {};
  const DiskFileSystem files;
  try {
    // Checked before reading, so an oversized file is never loaded whole.
    if (files.length(*path) > kLargestSettingsFile) {
      return {{}, "Ignored the settings file \"" + *path + "\": it is too large for one (over 64 KiB)."};
    }
    return {parseGameSettings(files.readAll(*path), *path), std::nullopt};
  } catch (const FileError& failure) {
    return {{}, "Ignored the settings file: " + std::string(failure.what()) + "."};
  } catch (const ProjectFileError& failure) {
    return {{}, "Ignored the settings file: " + std::string(failure.what()) + "."};
  }
}

std::string writeGameSettings(const GameSetup& game) {
  const std::optional<std::string> path = gameSettingsPath();
  // Unlike reading, writing throws when there is no path, so a save that could not happen reaches
  // the caller.
  if (!path) throw FileError("could not write", "the settings file", "the system names no folder for settings");
  DiskFileSystem files;
  const std::string text = gameSettingsText(game);
  // The folder may not exist yet on a first save, so it is made before the write.
  files.makeFolders(parentFolder(*path));
  files.writeAll(*path, text);
  return *path;
}
