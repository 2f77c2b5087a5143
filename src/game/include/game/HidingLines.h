#pragma once

#include <string>
#include <vector>

#include "game/PackageInstall.h"

// The data folder read as the game will with the package in place as the plan
// puts it: one warning for each package there that would hide one of its
// files or shaders, or has an arena for its map, saying what and how to mend it.
std::vector<std::string> hidingLines(const std::string& package, const InstallPlan& plan, const std::string& workName);
