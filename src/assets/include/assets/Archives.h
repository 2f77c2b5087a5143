#pragma once

#include <string>
#include <vector>

// Every "*.pk3" directly in the folder, sorted by name: the order the game
// loads them in. Throws FileError.
std::vector<std::string> archivesIn(const std::string& folder);
