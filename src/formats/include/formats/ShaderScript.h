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
