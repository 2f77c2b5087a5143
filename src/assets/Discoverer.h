#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameData.h"
#include "PublishCheck.h"
#include "ShaderCatalog.h"
#include "assets/AssetDiscovery.h"
#include "formats/CompiledMap.h"

// One side of discovery with its shaders parsed: made once, it serves every
// map looked up against it. Stays where it was made (the catalogue points
// into the scripts).
struct CatalogedData {
  explicit CatalogedData(GameData loaded) : data(std::move(loaded)), shaders(data.scripts, unreadable) {}
  CatalogedData(const CatalogedData&) = delete;
  CatalogedData& operator=(const CatalogedData&) = delete;

  GameData data;
  std::vector<std::string> unreadable;  // scripts that could not be parsed, one line each
  ShaderCatalog shaders;
};

// Reads a file the source holds (a model, to follow the shaders it names).
using SourceReader = std::function<std::string(const FileIndex::File&)>;

// What the map's records and entities name: where discovery starts. An entity
// text that cannot be read is one line in `errors`, naming `mapPath`.
std::vector<AssetReference> mapRoots(const CompiledMap& map, const std::string& mapFile, const std::string& mapPath,
                                     std::vector<std::string>& errors);

// Follows every reference from the map down, breadth first so each file keeps
// its shortest reason.
class Discoverer {
 public:
  struct Options {
    // A source file of the same name as a base file is an error here: when
    // the source is a folder of packages, that is the caller's to report.
    bool refuseBaseNames = true;
    // What may go from a data folder into a package; nothing for packages,
    // whose files are published already.
    const PublishCheck* publishable = nullptr;
  };

  Discoverer(const CatalogedData& source, const CatalogedData& base, SourceReader readSource, Options options,
             Discovery& result);
  void run(std::vector<AssetReference> roots);

 private:
  void resolve(const AssetReference& reference);
  void resolveShader(const AssetReference& reference);
  void follow(const std::vector<const ShaderCatalog::Defined*>& definitions, const AssetReference& reference,
              bool custom);
  void packScript(const ScriptText& script, const ReasonChain& why);
  void resolveImage(const AssetReference& reference);
  void resolveFile(const AssetReference& reference);
  void followModel(const FileIndex::File& model, const ReasonChain& why);
  const FileIndex::File* pack(const std::string& name, const ReasonChain& why);
  void missing(const AssetReference& reference);

  const GameData& source_;
  const GameData& base_;
  const ShaderCatalog& sourceShaders_;
  const ShaderCatalog& baseShaders_;
  SourceReader readSource_;
  Options options_;
  Discovery& result_;
  std::deque<AssetReference> pending_;
  std::set<std::string> seen_;
  std::map<std::string, AssetEntry> entries_;
  std::map<std::string, UnresolvedName> unresolved_;
  std::map<std::string, SkippedFile> skipped_;
};

// Sorts the lines and drops repeated ones.
void sortUnique(std::vector<std::string>& lines);
