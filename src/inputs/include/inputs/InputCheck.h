#pragma once

#include <optional>
#include <string>

#include "formats/PackageMembers.h"

// A warning about a chosen map or screenshot, as one log line.
struct InputWarning {
  std::string line;
  // What is wrong, as the line says it after naming the file: "cannot be
  // read: …", or "is a text file, not a compiled map the game can load".
  std::string reason;
  // The file cannot be read at all. Whatever reads it next (the build, the
  // preview) reports that too.
  bool unreadable = false;
};

// Looks at the first bytes of the file chosen as the map or the screenshot:
// a warning when it cannot be read or is not what the game needs in that role
// (a compiled map, a JPEG picture), nothing for a good file. Reads nothing else
// and never waits on a pipe or a device.
std::optional<InputWarning> checkInput(const std::string& path, Member role);
