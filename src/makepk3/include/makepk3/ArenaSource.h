#pragma once

#include <string>
#include <variant>

#include "inputs/ArenaScript.h"
#include "io/FileSystem.h"

// Where a build's arena file comes from: the window's editor (or a project's
// copy of it), a script packed as it is, or the built-in template filled from
// the three fields.
struct ArenaEditorText {
  std::string lines;  // ending in "\n"
};
struct ArenaFileToPack {
  std::string path;
};
using ArenaSource = std::variant<ArenaEditorText, ArenaFileToPack, ArenaFields>;

// The arena file's bytes as the build writes them. Throws FileError when the
// file to pack cannot be read.
std::string arenaBytes(const ArenaSource& source, const FileSystem& files);
