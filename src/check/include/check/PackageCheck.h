#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "check/Finding.h"

struct CheckRequest {
  // Packages, and folders whose ".pk3" files are read in the game's load order
  // (by name), all in the order given: a later one wins.
  std::vector<std::string> paths;
  std::vector<std::string> bases;  // the game's own archives and folders: trusted, never reported on
  bool readEveryEntry = false;     // inflate every entry and check its CRC
  // How far reading every entry is, in packed bytes of the packages' sizes
  // in all; called from several threads, one at a time.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress = {};
  bool describe = false;  // also each map's levelshot, scaled down, for a page
};

// A map as a page shows it.
struct MapSummary {
  std::string entry;      // e.g. "maps/yard.bsp"
  std::string longName;   // from its arena script; empty without one
  std::string gameTypes;  // the arena's "type", e.g. "ffa tourney"
  std::string levelshot;  // with `describe`: a small JPEG of its levelshot, when the decoder reads one
};

// A package as a page shows it.
struct PackageSummary {
  std::string path;
  std::uint64_t bytes = 0;      // what every player downloads
  std::uint64_t junkBytes = 0;  // of those, what the game never reads
  std::vector<MapSummary> maps;
};

struct CheckReport {
  std::vector<Finding> findings;          // by package in load order, then by entry
  std::vector<PackageSummary> summaries;  // the packages read, in load order
  std::size_t packages = 0;
  std::size_t maps = 0;
  std::size_t count(Severity severity) const;
};

// Reads the packages as the game will, beside the base: see the codes in
// docs/checking.md. A package that cannot be read, or a folder that cannot be
// listed, is a finding; a package that is also a base (the same file) is the
// game's own, and is not checked. Throws FileError when a base cannot be read.
CheckReport checkPackages(const CheckRequest& request);
