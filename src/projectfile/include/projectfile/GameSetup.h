#pragma once

#include <string>

// The game a package is tried in: its program, the data folder it loads
// packages from, and console commands added to its command line. An empty
// member is not given, and is taken from elsewhere.
struct GameSetup {
  std::string program{};
  std::string dataFolder{};
  std::string arguments{};

  bool operator==(const GameSetup&) const = default;
};
