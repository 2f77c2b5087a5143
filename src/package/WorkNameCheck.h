#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why the work name cannot be used as the base of the file names a build makes
// in appDir (it would leave the staging tree, name a hidden file, not be valid
// UTF-8, hold a character past printable ASCII that the game cannot load, or
// make a name too long for the file system), or nothing when it can.
std::optional<std::string> workNameProblem(const std::string& appDir, std::string_view workName);

// The line that refuses a build with an unusable work name, or nothing.
std::optional<std::string> workNameRefusal(const std::string& appDir, std::string_view workName);
