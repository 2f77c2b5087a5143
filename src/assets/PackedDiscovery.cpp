#include "assets/PackedDiscovery.h"

#include "Discoverer.h"
#include "formats/AssetNames.h"
#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "io/PathText.h"

namespace {

GameData gameDataOf(const FileSet& set, std::string_view shaderFolder) {
  GameData data;
  data.files.addSet(set);
  for (const FileSet::File& file : set.filesIn(shaderFolder)) {
    if (isShaderScript(file.name, shaderFolder)) data.scripts.push_back({file.name, file.location, set.read(file)});
  }
  sortScripts(data);
  return data;
}

}  // namespace

struct PackedDiscovery::Sides {
  Sides(const FileSet& packageFiles, const FileSet& baseFiles, std::string_view shaderFolder)
      : packages(gameDataOf(packageFiles, shaderFolder)), base(gameDataOf(baseFiles, shaderFolder)) {}
  CatalogedData packages;
  CatalogedData base;
};

PackedDiscovery::PackedDiscovery(const FileSet& packages, const FileSet& base) : packages_(packages), base_(base) {}
PackedDiscovery::~PackedDiscovery() = default;

const PackedDiscovery::Sides& PackedDiscovery::sidesFor(std::string_view shaderFolder) {
  auto found = sides_.find(shaderFolder);
  if (found == sides_.end()) {
    found = sides_.emplace(std::string(shaderFolder), std::make_unique<Sides>(packages_, base_, shaderFolder)).first;
  }
  return *found->second;
}

Discovery PackedDiscovery::discover(const CompiledMap& map, const std::string& mapName) {
  Discovery result;
  try {
    const std::string mapFile = lastPathComponent(mapName);
    std::vector<AssetReference> roots = mapRoots(map, mapFile, mapName, result.errors);
    roots.push_back({AssetReference::Kind::OptionalFile,
                     botFileName(std::string(withoutExtension(mapFile))),
                     {{mapFile, 0, "the map's bot navigation file"}}});
    const Sides& sides = sidesFor(shaderFolder(map.format));
    const SourceReader readFile = [&](const FileIndex::File& file) {
      return packages_.read({file.path, file.location});
    };
    Discoverer(sides.packages, sides.base, readFile, {.refuseBaseNames = false}, result).run(std::move(roots));
  } catch (const std::exception& failure) {
    result.errors.push_back(failure.what());  // a script that cannot be read: FileError says which
  }
  sortUnique(result.warnings);
  sortUnique(result.errors);
  return result;
}
