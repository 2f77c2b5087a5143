#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GameFolder.h"
#include "check/Finding.h"
#include "check/PackageCheck.h"

// The packages being checked and the game's own files, each seen together as
// the game sees them.
struct CheckedFolder {
  const std::vector<FileSource>& packages;  // in load order
  const LayeredFiles& packaged;
  const LayeredFiles& base;
  bool hasBase = false;
  bool readEveryEntry = false;  // every picture and sound has been checked already
  bool describe = false;        // the maps' levelshots are wanted, scaled down
};

// An arena block naming a map: where it is.
struct ArenaPlace {
  std::string package;
  std::string entry;
  int line = 1;
  bool inBase = false;
  std::string longName;   // its "longname"
  std::string gameTypes;  // its "type"
};
// By map name as the game compares names.
using ArenasByMap = std::unordered_map<std::string, std::vector<ArenaPlace>>;

// The arena scripts the game reads from the packages (and, never reported
// on, the base's): quotes the game misreads, blocks without a map or naming
// a map nowhere, two arenas for one map. Returns every arena by its map.
ArenasByMap checkArenas(const CheckedFolder& folder, Findings& findings);

// Each map the game loads from the packages: readable, named by an arena,
// with a levelshot, and every custom file it uses somewhere, and the pictures
// and sounds it uses readable by the game's loaders. Returns the maps, each
// with its package.
using MapsByPackage = std::unordered_map<const FileSource*, std::vector<MapSummary>>;
MapsByPackage checkMaps(const CheckedFolder& folder, const ArenasByMap& arenas, Findings& findings);

// Files the game finds in two places: in two packages, or in a package and the
// base; and shaders two scripts define.
void checkConflicts(const CheckedFolder& folder, Findings& findings);

// A script's first definition of a shader: the game reads no further in it.
struct ShaderPlace {
  const HeldFile* script = nullptr;
  int line = 1;
  bool inBase = false;
};
// By shader name as the game compares them (shaderKey), each shader's
// definitions in the order the game reads them: the first is the one it uses.
using ShaderPlaces = std::map<std::string, std::vector<ShaderPlace>>;

// The shaders the scripts directly in shaderFolder ("scripts/" or "shaders/")
// define, the base's and the packages'; a package's script that cannot be read
// is a finding.
ShaderPlaces shaderPlacesIn(const CheckedFolder& folder, std::string_view shaderFolder, Findings& findings);
