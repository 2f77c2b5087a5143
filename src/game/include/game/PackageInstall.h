#pragma once

#include <optional>
#include <string>

#include "io/FileSystem.h"

// Where a package goes in the game's data folder, and whether it may: a file
// of its name there is replaced only when it is an earlier build of the same
// map, a package holding maps/<work name>.bsp.
struct InstallPlan {
  std::string target;                  // the package's path in the data folder
  bool replaces = false;               // an earlier build is there
  std::optional<std::string> refusal;  // the one line that says why not
};
InstallPlan planInstall(const std::string& package, const std::string& dataFolder, const std::string& workName);

// Copies the package into the data folder in one step (a temporary file renamed
// over the target), as the plan allows. Returns the line that says where it
// went, or why it did not.
struct InstallOutcome {
  bool installed = false;
  std::string line;
};
InstallOutcome installPackage(const InstallPlan& plan, const std::string& package, FileSystem& files);

// "Would install …": the line a dry run shows for an allowed plan.
std::string wouldInstallLine(const InstallPlan& plan, const std::string& package);
