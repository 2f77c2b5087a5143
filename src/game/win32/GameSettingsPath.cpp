/*
 * Builds the settings path under %APPDATA%, read as wide text and turned into UTF-8; an unset or
 * empty APPDATA gives no path.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/GameSettings.h"
#include "io/PathText.h"

std::optional<std::string> gameSettingsPath() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || *appData == L'\0') return std::nullopt;
  return utf8Path(std::filesystem::path(appData)) + "\\Cratewright\\settings.toml";
}
