#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "log/BuildLog.h"
#include "package/BuildRequest.h"

// The step before a build that packs the map's custom files: discovery, and
// what its findings mean for the build.
struct CustomFilesRequest {
  std::string map;
  std::string sourceFolder;                         // the mapper's data folder
  std::optional<std::vector<std::string>> bases{};  // nothing: every *.pk3 directly in the source folder
  bool strict = false;                              // a file found nowhere, or left out, fails the build
  bool why = false;                                 // each file's reasons among the lines
  std::string workName;                             // the map's name in the package; empty: its own
};

struct CustomFiles {
  std::vector<ExtraEntry> extras;  // what to pack, in discovery's order
  std::size_t missing = 0;         // found nowhere, with a base to tell the game's own files
  // What the search found wanting, then what keeps the files from being
  // packed as they are: the lines after the "Packing" lines, or before the
  // failure.
  std::vector<TaggedLine> lines;
  // The line that ends the build before it starts: files that cannot be
  // packed as they are, or, under strict, a file found nowhere or left out.
  std::optional<std::string> failure;
};

CustomFiles findCustomFiles(const CustomFilesRequest& request);
