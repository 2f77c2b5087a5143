#pragma once

#include <string>
#include <vector>

// The names (no folder) of the files that writing the package at path makes
// beside it: the temporary file renamed over it, and libzip's for that one.
std::vector<std::string> packageTemporaryNames(const std::string& package);
