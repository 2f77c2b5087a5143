#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/FileSystem.h"
#include "projectfile/Project.h"

struct ProjectRead {
  Project project;
  // Keys this program does not know ("build.speed"): ignored, for a warning.
  std::vector<std::string> unknownKeys;
};

// The text of a project file saved at projectPath. Paths inside its folder are
// written relative to it, so the folder can move as a whole. Throws
// ProjectFileError when a text cannot be written as TOML (it is not UTF-8).
std::string projectFileText(const Project& project, const std::string& projectPath);

// Reads a project file's text. Relative paths are resolved against the folder
// of projectPath; a key left out takes the value the window would have (the
// work name the map's, the map name the work name, the rest what it starts
// with). Throws ProjectFileError for anything that is not a project this
// program can open: bad TOML, a wrong type, a level out of range, a newer
// version, a relative path that leads out of the project's folder.
ProjectRead parseProjectFile(std::string_view text, const std::string& projectPath);

// The same, from and to a file. Throw ProjectFileError, naming the file and
// the system's reason; reading, also when the map or screenshot it names
// cannot be read, or is not a compiled map or a JPEG picture.
ProjectRead readProjectFile(const std::string& path, const FileSystem& files);
void writeProjectFile(const std::string& path, const Project& project, FileSystem& files);

// The one line warning about unknown keys, naming the file.
std::string unknownKeysLine(const std::string& path, const std::vector<std::string>& keys);

// The per-user settings file's text: the game and nothing else. Throws
// ProjectFileError when a text is not UTF-8.
std::string gameSettingsText(const GameSetup& game);
// Reads a settings file's text; keys it does not know are passed over.
// Throws ProjectFileError naming the file, and the line and column of a mistake.
GameSetup parseGameSettings(std::string_view text, const std::string& path);
