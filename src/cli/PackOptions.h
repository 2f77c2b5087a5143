#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "inputs/ArenaScript.h"

// What the command line asked for.
struct PackOptions {
  std::string map;
  std::string screenshot;
  std::string directory;            // where output/ and PK3/ go; empty: the working folder
  std::optional<std::string> name;  // the work name; after parsing, derived from the map when not given
  std::string description{kDefaultArenaDescription};
  std::string types{kDefaultArenaTypes};
  std::optional<std::string> arenaFile;  // pack this script instead of composing one
  int level = 1;
  bool replace = false;
  bool dryRun = false;
  bool quiet = false;
  // --assets: the mapper's data folder to take the map's custom files from.
  std::optional<std::string> assets;
  std::vector<std::string> bases;  // the game's archives and folders; empty: the default
  bool strict = false;             // a missing file fails the build
  bool why = false;                // print each custom file's reason chain
};

enum class InfoRequest { Help, Version };

// A command line that cannot be run, with what is wrong with it.
struct UsageError {
  std::string problem;
};

std::variant<PackOptions, InfoRequest, UsageError> parsePackOptions(int argc, char* argv[]);

std::string packUsage(const char* program);
