#pragma once

#include <string>
#include <vector>

// Every "*.pk3" directly in the folder, sorted by name: the order the game
// loads them in. With alsoUnreadable, the names that are no file at all (a
// pipe, a device, a link to nothing) too, for a check that must say so.
// Throws FileError.
std::vector<std::string> archivesIn(const std::string& folder, bool alsoUnreadable = false);
