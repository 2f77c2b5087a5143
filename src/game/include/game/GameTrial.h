#pragma once

#include <stop_token>
#include <string>

#include "io/FileSystem.h"
#include "log/P1.h"
#include "projectfile/GameSetup.h"

// How long a game that ends at once is waited for: its failure is then told.
inline constexpr int kQuickExitMilliseconds = 3000;

// Each part from the first that gives it: what the user gave now, the project's, the settings'.
GameSetup chooseGame(const GameSetup& given, const GameSetup& project, const GameSetup& settings);

// What is done with a package just built, in the game.
struct GameTrial {
  enum class Steps { Install, InstallAndPlay };
  GameSetup game;
  Steps steps = Steps::InstallAndPlay;
  std::string package;     // the built package
  std::string workName;    // its map
  bool dryRun = false;     // only say what would be installed and run
  std::string remedy;      // how this front end's user sets the game, e.g. "choose \"Set the game…\""
  std::stop_token stop{};  // asked for: the game, once started, is watched no longer
};

// Where the lines of a trial go: what was done, and what went wrong or may.
struct TrialLines {
  P1& done;
  P1& problems;
};

// Looks for what would hide the package, installs it, and starts the game on
// its map, each step one or more lines; stops at the first that fails.
// Returns whether every step went.
bool tryInGame(const GameTrial& trial, FileSystem& files, const TrialLines& lines);
