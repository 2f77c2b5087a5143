#pragma once

#include <optional>
#include <string>
#include <vector>

#include "makepk3/ArenaSource.h"
#include "makepk3/PackageVerdict.h"
#include "package/BuildRequest.h"

// The map's custom files, packed too: the window's "Pack custom files", the
// command line's --assets.
struct CustomFilesChoice {
  std::optional<std::string> dataFolder{};  // nothing: the folder above the map's "maps" folder
  bool strict = false;                      // a file found nowhere, or left out, fails the build
  bool why = false;                         // the log tells why each file is packed or left out
};

// One "Make PK3" as a front end asks for it. The build layer fills the
// request's arena bytes, custom files and package check from the rest.
struct PackJob {
  BuildRequest request;
  ArenaSource arena;
  std::optional<CustomFilesChoice> customFiles{};
  // The game's own archives and folders, never packed; nothing: every .pk3
  // directly in the data folder, if the map has one. The custom files' search
  // and the package check both use them.
  std::optional<std::vector<std::string>> bases{};
  // How this front end's user mends what the package lacks.
  Remedies remedies;
  // The screenshot was chosen before the map: it may show another map, and
  // the build says so.
  bool screenshotChosenBeforeMap = false;
  // Writes nothing: the log says what the build would stage and pack.
  bool dryRun = false;
};
