#pragma once

#include <cstddef>
#include <cstdint>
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

// Far more than any real shader script, whose largest run to some hundred KB;
// a small archive can expand to gigabytes, so a larger one is not read.
inline constexpr std::uint64_t kLargestShaderScript = std::uint64_t{16} << 20;

// How many more shaders, and files they name, the scripts of one package or
// folder may add, and how many bytes their names and directives may take.
// Their parse is held while they are in use, and a small archive can expand
// to scripts of millions of tiny shaders, or of a few shaders with names of
// megabytes: no real package comes near this (the game's own scripts hold
// about 2 MiB of text).
inline constexpr std::size_t kMostShaderParts = std::size_t{1} << 17;
inline constexpr std::size_t kMostShaderNameBytes = std::size_t{8} << 20;
struct ShaderBudget {
  std::size_t left = kMostShaderParts;
  std::size_t bytesLeft = kMostShaderNameBytes;
};

// The shaders a script defines, in the order it defines them, taken from the
// budget. Throws BadInput with the line of a brace that has no partner or of a
// shader without a body, or where the script would overrun the budget (which
// is then left as it was).
std::vector<ShaderDefinition> parseShaderScript(std::string_view text, ShaderBudget& budget);
// The same, with a budget of its own.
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
