#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why Windows cannot store a file of this name (one path component), as it
// reads after the name: "names the device \"AUX\" on Windows", "ends with a
// space", "contains \"?\"". Nothing when it can. A player on Windows unpacks
// or saves what a Linux build named freely.
std::optional<std::string> windowsFileNameProblem(std::string_view name);
