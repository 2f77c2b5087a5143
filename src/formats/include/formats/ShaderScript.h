#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file a shader makes the game load.
struct ShaderReference {
  enum class Kind {
    Image,  // tried with the image extensions
    File,   // loaded by its exact name
  };
  Kind kind = Kind::Image;
  std::string name;
  int line = 1;
  std::string what;  // the directive that names it, e.g. "map textures/base/wall.tga"
};

// One `name { … }` block of a shader script.
struct ShaderDefinition {
  std::string name;
  int line = 1;
  std::vector<ShaderReference> references;
  std::vector<std::string> warnings;  // about this shader, each starting with its line
};

// The shaders a script defines, in the order it defines them. Throws BadInput
// with the line of a brace that has no partner or of a shader without a body.
std::vector<ShaderDefinition> parseShaderScript(std::string_view text);

// The key the game looks a shader up by: its name less any extension, letter
// case aside. Two definitions with one key are one shader to the game.
std::string shaderKey(std::string_view shaderName);

// The game joins every shader script into one text and uses the first
// definition of a name in it. It lists the scripts' file names once each,
// sorts them as it compares paths (letter case folded to capitals, "\" as
// "/"), and joins them in reverse: so of two scripts in one folder it reads
// the one at path `a` before the one at `b` when `a` sorts after `b`. Neither
// comes first for paths the game holds the same.
bool readBefore(std::string_view a, std::string_view b);
