#pragma once

#include <optional>
#include <string>

// The mapper's data folder of a map kept the usual way, in a folder called
// "maps": the folder above it. Nothing when the map lies elsewhere.
std::optional<std::string> sourceFolderOfMap(const std::string& mapPath);
