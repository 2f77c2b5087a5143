#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/Finding.h"

struct CheckRequest {
  std::vector<std::string> packages;  // in the order the game loads them: a later one wins
  std::vector<std::string> bases;     // the game's own archives and folders: trusted, never reported on
  bool readEveryEntry = false;        // inflate every entry and check its CRC
};

struct CheckReport {
  std::vector<Finding> findings;  // by package in load order, then by entry
  std::size_t packages = 0;
  std::size_t maps = 0;
  std::size_t count(Severity severity) const;
};

// The packages a PATH operand names, in load order: the package itself, or
// every ".pk3" directly in a folder, by name. Throws FileError when a folder
// cannot be read.
std::vector<std::string> packagesAt(const std::string& path);

// Reads the packages as the game will, beside the base: see Findings' codes in
// the README. A package that cannot be read is a finding. Throws FileError
// when a base cannot be read.
CheckReport checkPackages(const CheckRequest& request);
