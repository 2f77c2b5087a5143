#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder that a project file's relative paths start from: its own, made
// absolute so that resolved paths do not hang on the working folder.
std::filesystem::path projectFolder(const std::string& projectPath);

// A path as a project file in folder stores it: relative, with "/" between
// folders, when it lies inside the folder, otherwise absolute. An empty path (none chosen) stays empty.
std::string pathForProjectFile(const std::string& path, const std::filesystem::path& folder);

// A path stored in a project file in folder, as the program opens it; nothing
// when a relative one leads out of the folder, by ".." or through a link to
// another place. Projects are passed around, and one may not reach into its
// user's files by climbing out of its own folder.
std::optional<std::string> pathFromProjectFile(const std::string& stored, const std::filesystem::path& folder);
