#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FileIndex.h"

// A shader script's text and where it lies.
struct ScriptText {
  std::string path;      // e.g. "scripts/mymap.shader"
  std::string location;  // the folder or archive that holds it
  std::string text;      // until the scripts are catalogued, which lets it go
};

// One side of discovery: the mapper's files (source) or the game's own (base).
struct GameData {
  FileIndex files;
  // The *.shader files directly in the shader folder, in the order their
  // locations load: of two of one name, the later one is what the game reads.
  std::vector<ScriptText> scripts;
  std::vector<std::string> warnings;
  // Scripts of a folder that are not read: too large, or no file at all.
  std::vector<std::string> unread;
};

// Whether the path is a script the game reads from the shader folder
// ("scripts" or "shaders"); files in folders below it are not read.
bool isShaderScript(std::string_view path, std::string_view shaderFolder);

// The mapper's folder. Throws FileError when it or a script cannot be read;
// looking a name up in its files may throw FileError too (see FileIndex).
GameData loadSource(const std::string& folder, std::string_view shaderFolder);

// The game's archives and folders; a folder counts with its loose files and
// the archives directly in it. Only the central directories of archives are
// read, plus their shader scripts. An archive that holds `ownMap` (the map's
// own name, e.g. "maps/mymap.bsp") is an earlier package of this map, not the
// game's: it is left out with a warning. Throws FileError.
GameData loadBase(const std::vector<std::string>& paths, std::string_view shaderFolder, std::string_view ownMap);
