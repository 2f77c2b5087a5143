#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GameData.h"
#include "PublishCheck.h"
#include "ShaderCatalog.h"
#include "assets/AssetDiscovery.h"
#include "formats/CompiledMap.h"

// Both sides of discovery with their shaders parsed: made once, they serve
// every map looked up against them. Stays where it was made (the catalogue
// points into the scripts). Scripts that do not hold their text are read
// from `sources`, one at a time.
struct CatalogedData {
  CatalogedData(GameData custom, GameData stock, const ShaderCatalog::TextSources& sources = {})
      : source(std::move(custom)),
        base(std::move(stock)),
        shaders(source.scripts, base.scripts, sources, sourceUnreadable, baseUnreadable) {}
  CatalogedData(const CatalogedData&) = delete;
  CatalogedData& operator=(const CatalogedData&) = delete;

  GameData source;
  GameData base;
  // Scripts that could not be parsed, one line each.
  std::vector<std::string> sourceUnreadable;
  std::vector<std::string> baseUnreadable;
  ShaderCatalog shaders;
};

// Reads a file the source holds (a model, to follow the shaders it names).
using SourceReader = std::function<std::string(const FileIndex::File&)>;

// What the map's records and entities name: where discovery starts. An entity
// text that cannot be read is one line in `errors`, naming `mapPath`.
std::vector<AssetReference> mapRoots(const CompiledMap& map, const std::string& mapFile, const std::string& mapPath,
                                     std::vector<std::string>& errors);

// However many names a map's records, entities and models hold, each looked
// up is held with its reason and may be reported: no real map comes near.
inline constexpr std::size_t kMostNamesLookedUp = 32768;

// Follows every reference from the map down, breadth first so each file keeps
// its shortest reason; at most kMostNamesLookedUp names, and an error past them.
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

  Discoverer(const CatalogedData& data, SourceReader readSource, Options options, Discovery& result);
  void run(std::vector<AssetReference> roots);

 private:
  void resolve(const AssetReference& reference);
  void resolveShader(const AssetReference& reference);
  void warnUnused(const std::vector<const ShaderCatalog::Defined*>& definitions);
  void follow(const ShaderCatalog::Defined& used, const AssetReference& reference);
  void packScript(const ScriptText& script, const ReasonChain& why);
  void resolveCandidates(const AssetReference& reference, const std::vector<std::string>& candidates);
  void resolveFile(const AssetReference& reference);
  void followModel(const FileIndex::File& model, const ReasonChain& why);
  const FileIndex::File* pack(const std::string& name, const ReasonChain& why);
  void missing(const AssetReference& reference);
  bool notAFile(const std::string& name, const AssetReference& reference);

  const GameData& source_;
  const GameData& base_;
  const ShaderCatalog& shaders_;
  SourceReader readSource_;
  Options options_;
  Discovery& result_;
  // A reference, and the game's own shader when only its definition names
  // the file: found nowhere, it is then the game's gap, not the map's.
  struct Pending {
    AssetReference reference;
    std::string stockShader;
  };
  std::deque<Pending> pending_;
  std::string stockShader_;                                             // the one of the reference being resolved
  std::set<std::tuple<AssetReference::Kind, bool, std::string>> seen_;  // kind, named by the game alone, name
  std::map<std::string, AssetEntry> entries_;
  std::map<std::string, UnresolvedName> unresolved_;
  std::map<std::string, GameGap> gaps_;  // by the game's shader
  std::map<std::string, SkippedFile> skipped_;
};

// Sorts the lines and drops repeated ones.
void sortUnique(std::vector<std::string>& lines);
