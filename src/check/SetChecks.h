#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameFolder.h"
#include "check/Finding.h"

// The packages being checked and the game's own files, each seen together as
// the game sees them.
struct CheckedFolder {
  const std::vector<FileSource>& packages;  // in load order
  const LayeredFiles& packaged;
  const LayeredFiles& base;
  bool hasBase = false;
};

// An arena block naming a map: where it is.
struct ArenaPlace {
  std::string package;
  std::string entry;
  int line = 1;
  bool inBase = false;
};
// By map name as the game compares names.
using ArenasByMap = std::unordered_map<std::string, std::vector<ArenaPlace>>;

// The arena scripts the game reads from the packages (and, never reported
// on, the base's): quotes the game misreads, blocks without a map or naming
// a map nowhere, two arenas for one map. Returns every arena by its map.
ArenasByMap checkArenas(const CheckedFolder& folder, Findings& findings);

// Each map the game loads from the packages: readable, named by an arena,
// with a levelshot, and every custom file it uses somewhere. Returns how many.
std::size_t checkMaps(const CheckedFolder& folder, const ArenasByMap& arenas, Findings& findings);

// Files the game finds in two places: in two packages, or in a package and the
// base; and shaders two scripts define.
void checkConflicts(const CheckedFolder& folder, Findings& findings);
