#include <cstdlib>
#include <string>

#include "game/GameSettings.h"

std::optional<std::string> gameSettingsPath() {
  // As the XDG base directories have it: a relative value counts as none.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return std::nullopt;
  }
  return folder + "/cratewright/settings.toml";
}
