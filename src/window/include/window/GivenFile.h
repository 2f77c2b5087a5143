#pragma once

#include <string>
#include <string_view>

// What a file handed to the window from outside (dropped on it, or named on
// its command line) is taken as, by its extension, case ignored.
enum class GivenFileKind { Map, Screenshot, Project, Other };

GivenFileKind givenFileKind(std::string_view path);

// The line for a file the window takes in no role.
std::string notTakenLine(const std::string& path);
