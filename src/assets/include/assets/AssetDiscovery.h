#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/AssetReference.h"

// A custom file the package needs.
struct AssetEntry {
  std::string archivePath;  // its name in the package: the source file's own case, with "/"
  std::string sourcePath;   // the file to pack
  ReasonChain why;
};

// A name the map needs that neither the source nor the base holds.
struct UnresolvedName {
  std::string name;
  bool mayBeStock = false;  // no base to tell stock files from missing ones
  ReasonChain why;
};

// Files one of the game's own shaders names that neither the data folder nor
// the game holds: the game's own maps lack them too, so the map is no worse
// off, and no package can mend the game's data.
struct GameGap {
  std::string shader;              // as the game's script defines it
  std::vector<std::string> names;  // in the order the shader names them
};

// A file the map names that the data folder holds but a package must not
// carry: one reached through a link out of the folder, a hidden one, or one
// whose name the game cannot load.
struct SkippedFile {
  std::string path;  // its name in the data folder
  std::string reason;
  ReasonChain why;
};

struct DiscoveryRequest {
  std::string map;           // the compiled map
  std::string sourceFolder;  // the mapper's files, laid out like the game's data
  // The game's own archives and folders; nothing: every *.pk3 directly in the source folder.
  std::optional<std::vector<std::string>> bases;
  // The name the package gives the map, under which the files named after the
  // map are packed too; empty: the map's own name.
  std::string workName;
};

struct Discovery {
  std::vector<AssetEntry> entries;         // sorted by archive path, without regard to case
  std::vector<UnresolvedName> unresolved;  // sorted by name, without regard to case
  std::vector<GameGap> gameGaps;           // sorted by shader, without regard to case
  std::vector<SkippedFile> skipped;        // sorted by path, without regard to case
  std::vector<std::string> warnings;       // sorted
  std::vector<std::string> errors;         // sorted; each makes the package wrong
};

// Finds the custom files the map uses. Never throws: a file that cannot be read
// or makes no sense is one line in `errors`.
Discovery discoverAssets(const DiscoveryRequest& request);
