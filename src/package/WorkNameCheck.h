#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why the work name cannot be used as the base of staged file names (it would
// leave the staging tree or name a hidden file), or nothing when it can.
std::optional<std::string> workNameProblem(std::string_view workName);

// The line that refuses a build with an unusable work name, or nothing.
std::optional<std::string> workNameRefusal(std::string_view workName);
