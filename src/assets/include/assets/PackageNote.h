#pragma once

#include <optional>
#include <string>

// The window's reminder after a build of a map kept in a "maps" folder: how many
// custom files the map uses that its package lacks, naming the first few.
// Nothing when the map lies elsewhere or nothing is lacking.
std::optional<std::string> missingFilesNote(const std::string& mapPath, const std::string& packagePath);
