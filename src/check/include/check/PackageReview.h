#pragma once

#include <string>
#include <vector>

// The check's findings on a package a build has just written, beside the
// game's own files in bases, one line each; a check that cannot run is one
// line too, since the package itself is already written and sound.
std::vector<std::string> reviewWrittenPackage(const std::string& package, const std::vector<std::string>& bases);
