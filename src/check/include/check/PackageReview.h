#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/Finding.h"

// The check's findings on a package a build has just written, beside the
// game's own files in bases; or, when the check cannot run, why, as one line,
// since the package itself is already written and sound.
struct PackageReview {
  std::vector<Finding> findings;
  std::optional<std::string> failure;  // "Could not check the package: …"
};
PackageReview reviewWrittenPackage(const std::string& package, const std::vector<std::string>& bases);
