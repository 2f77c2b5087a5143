#pragma once

#include <optional>
#include <string>
#include <string_view>

// The reminder after a build of a map kept in a "maps" folder: how many custom
// files the map uses that its package lacks, naming the first few, and how to
// pack them (`remedy`, e.g. "tick \"Pack custom files\" to pack"). Nothing when
// the map lies elsewhere or nothing is lacking.
std::optional<std::string> missingFilesNote(const std::string& mapPath, const std::string& packagePath,
                                            const std::string& workName, std::string_view remedy);
