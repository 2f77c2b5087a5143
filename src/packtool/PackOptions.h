#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "inputs/ArenaScript.h"
#include "io/FileSystem.h"

// What the command line asked for, over what its project holds.
struct PackOptions {
  std::string map;
  std::string screenshot;
  std::string directory;            // where output/ and PK3/ go; empty: the working folder
  std::optional<std::string> name;  // the work name; after parsing, derived from the map when not given
  std::string mapName;              // the arena's map name: after parsing, the work name unless the project's
  std::string description{kDefaultArenaDescription};
  std::string types{kDefaultArenaTypes};
  std::optional<std::string> arenaFile;  // pack this script instead of composing one
  // The project's arena editor text, packed as it stands unless a field is given.
  std::optional<std::string> arenaText;
  std::optional<std::string> project;  // the project file the rest comes from
  std::vector<std::string> warnings;   // about the project, for standard error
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

// A project file that cannot be built from, with the reason.
struct ProjectError {
  std::string problem;
};

// Reads the project file, if one is given, through files.
std::variant<PackOptions, InfoRequest, UsageError, ProjectError> parsePackOptions(int argc, char* argv[],
                                                                                  const FileSystem& files);

std::string packUsage(const char* program);
