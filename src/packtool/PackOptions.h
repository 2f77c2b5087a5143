#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/ToolMain.h"
#include "game/GameTrial.h"
#include "io/FileSystem.h"
#include "projectfile/Project.h"

// What the command line asked for: a project (the one --project names, or the
// window's start-up values) with the command line's options laid over it, and
// the switches only the command line has.
struct PackOptions {
  // The map, screenshot, work name, arena fields and script, level, "Delete
  // duplicates" (--replace) and "Pack custom files" (--assets).
  Project project;
  std::optional<std::string> projectFile;  // where `project` was read from
  std::vector<std::string> warnings;       // about the project file, for standard error
  std::string directory;                   // where output/ and PK3/ go; empty: the working folder
  std::optional<std::string> arenaFile;    // pack this script instead of the project's or a composed one
  // The build keeps the project's work name, so its staged arena script is the project's own.
  bool buildsTheProject = false;
  bool dryRun = false;
  bool quiet = false;
  // With --assets: the mapper's data folder, after parsing the folder above the
  // map's maps/ folder unless given.
  std::string dataFolder;
  std::vector<std::string> bases;  // the game's archives and folders; empty: the default
  bool strict = false;             // a missing file fails the build
  bool why = false;                // print each custom file's reason chain
  // --install or --play: after the build, the package goes into the game.
  std::optional<GameTrial::Steps> gameSteps;
  GameSetup game;  // --game, --game-data, --game-args: over the project's and the settings'
};

// Reads the project file, if one is given, through files.
ParsedCommandLine<PackOptions> parsePackOptions(int argc, char* argv[], const FileSystem& files);

std::string packUsage(std::string_view program);
