#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GameData.h"
#include "formats/ShaderScript.h"

// The shaders one side's scripts define, looked up the way the game looks up
// a shader: by its name less any extension, without regard to case.
class ShaderCatalog {
 public:
  struct Defined {
    const ScriptText* script;
    ShaderDefinition definition;
  };

  // Parses every script; a script that cannot be parsed adds one line to
  // `unreadable` (which file, which line, what) and defines nothing.
  ShaderCatalog(const std::vector<ScriptText>& scripts, std::vector<std::string>& unreadable);

  // Every definition of the shader, in script order; empty when none.
  std::vector<const Defined*> find(std::string_view shaderName) const;
  // The definitions in one script, in its order.
  std::vector<const Defined*> definedIn(const ScriptText& script) const;

 private:
  std::vector<Defined> defined_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_;
  std::unordered_map<const ScriptText*, std::vector<std::size_t>> byScript_;
};
