#pragma once

#include <optional>
#include <string>

#include "io/FileSystem.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"

// What ends a build before it writes anything, checked in this order: a work
// name that cannot be used, a package that may not be replaced, a chosen input
// that cannot be read as a regular file, inputs too large for the game.
// Nothing when the build may go on.
std::optional<BuildOutcome> checkBeforeWriting(const BuildRequest& request, const FileSystem& files);

// The line of a build refused as the package may not be replaced: why, as the
// system says it ("is read-only", "is in use by another program").
std::string replaceRefusal(const std::string& package, const std::string& problem);
