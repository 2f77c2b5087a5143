#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "GameData.h"
#include "formats/ShaderScript.h"

// The shaders the game sees, from the mapper's scripts and its own together,
// in the order it reads them (see readBefore), and looked up the way the game
// looks up a shader: by its name less any extension, without regard to case.
class ShaderCatalog {
 public:
  struct Defined {
    const ScriptText* script;
    bool custom;  // the mapper's, not the game's own
    ShaderDefinition definition;
  };

  // Where a side's scripts' text comes from when they do not hold it. Throws
  // FileError naming the script.
  using TextSource = std::function<std::string(const ScriptText&)>;
  struct TextSources {
    TextSource custom;
    TextSource stock;
  };

  // Parses every script the game reads: of several game scripts of one name,
  // only the one its search meets first (the last in `stock`'s order). A
  // custom script of a game script's name comes right after it: a package
  // cannot replace it, and packing it is refused. Scripts are read and parsed
  // one at a time, and let go of their text: only the definitions stay, within
  // one budget for each archive or folder (see ShaderBudget). A script that
  // cannot be read or parsed adds one line to its side's `unreadable` (which
  // file, which line, what) and defines nothing.
  ShaderCatalog(std::vector<ScriptText>& custom, std::vector<ScriptText>& stock, const TextSources& sources,
                std::vector<std::string>& customUnreadable, std::vector<std::string>& stockUnreadable);

  // Every definition of the shader as the game meets them, the one it uses
  // first; empty when none.
  std::vector<const Defined*> find(std::string_view shaderName) const;
  // The definitions in one script, in its order.
  std::vector<const Defined*> definedIn(const ScriptText& script) const;

 private:
  std::vector<Defined> defined_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_;
  std::unordered_map<const ScriptText*, std::vector<std::size_t>> byScript_;
};
