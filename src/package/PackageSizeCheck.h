#pragma once

#include <optional>
#include <string>

#include "io/FileSystem.h"
#include "package/BuildRequest.h"

// The line that refuses a build whose inputs would make a package the game
// cannot read, before anything is staged; nothing when they fit. Inputs that
// cannot be measured are left to the step that reads them.
std::optional<std::string> packageSizeRefusal(const BuildRequest& request, const FileSystem& files);
