#pragma once

#include <optional>
#include <string>

#include "projectfile/GameSetup.h"

// The one thing Cratewright stores: the game, in a settings file of the
// user's own, written only when the user sets the game.

// Where the settings file is: $XDG_CONFIG_HOME/cratewright/settings.toml
// (~/.config/… without it) or %APPDATA%\Cratewright\settings.toml; nothing
// when the system names no such folder.
std::optional<std::string> gameSettingsPath();

struct GameSettingsRead {
  GameSetup game;                      // empty when there is no settings file
  std::optional<std::string> problem;  // one line, when the file is there and cannot be read
};
GameSettingsRead readGameSettings();

// Writes the settings file, creating its folder; returns the path. Throws
// FileError, or ProjectFileError when a text is not UTF-8.
std::string writeGameSettings(const GameSetup& game);
