#pragma once

#include <stdexcept>
#include <string>

#include "inputs/ArenaScript.h"
#include "projectfile/GameSetup.h"

// Project files are named so, and dialogs offer them by this pattern.
inline constexpr char kProjectPattern[] = "*.cwproj";

// Everything a build is made from, as the window's controls hold it: a saved
// project rebuilds the same package. Every member has its start-up value, so
// designated initializers may leave any out.
struct Project {
  std::string map{};         // the chosen map; empty when none is
  std::string screenshot{};  // the chosen screenshot; empty when none is
  std::string workName{};    // names every staged and packed file
  ArenaFields fields = kStartArenaFields;
  std::string arenaText{};  // the arena editor's text, its lines ending in "\n"
  int level = 1;            // 1 to 9
  bool deleteDuplicates = false;
  bool packCustomFiles = false;
  GameSetup game{};  // the project's own game, over the user's

  bool operator==(const Project&) const = default;
};

// A project file that cannot be read or written, with the reason as one
// sentence (no final full stop) naming the file.
class ProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
