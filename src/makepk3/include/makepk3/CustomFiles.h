#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "package/BuildRequest.h"

// The step both front ends run before a build that packs the map's custom
// files: discovery, and what its findings mean for the build.
struct CustomFilesRequest {
  std::string map;
  std::string sourceFolder;                         // the mapper's data folder
  std::optional<std::vector<std::string>> bases{};  // nothing: every *.pk3 directly in the source folder
  bool strict = false;                              // a file found nowhere, or left out, fails the build
  std::string workName;                             // the map's name in the package; empty: its own
};

struct CustomFiles {
  Discovery found;
  std::vector<ExtraEntry> extras;  // what to pack, in discovery's order
  std::size_t missing = 0;         // found nowhere, with a base to tell the game's own files
  std::size_t unproven = 0;        // found nowhere, without a base: may be the game's own
  bool strictFailure = false;      // strict, and something is found nowhere or left out
  // The line that ends the build before it starts, after errorLines(): files
  // that cannot be packed as they are, or the strict failure.
  std::optional<std::string> failure;

  std::vector<std::string> warningLines() const;
  std::vector<std::string> errorLines() const;
};

CustomFiles findCustomFiles(const CustomFilesRequest& request);
