/*
 * Runs asset discovery with one FileSet of packages standing in for the mapper's data folder and
 * another as the base. dataFor builds, once per shader folder, a catalogue from each set's script
 * names, with text sources that read each script from its set only when it is catalogued; later
 * maps reuse it. discover seeds the map's roots plus its optional bot file, runs a Discoverer
 * reading source files from the packages, and turns any exception into one error line.
 */
#include "assets/PackedDiscovery.h"

#include "Discoverer.h"
#include "formats/AssetNames.h"
#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "io/PathText.h"

namespace {

// The set's scripts are named here and read as they are catalogued, one at a
// time: a folder of packages may hold many large ones.
GameData gameDataOf(const FileSet& set, std::string_view shaderFolder) {
  GameData data;
  data.files.addSet(set);
  // Only the name and location are kept; the text stays empty so the catalogue reads it through
  // readFrom.
  for (const FileSet::File& file : set.filesIn(shaderFolder)) {
    if (isShaderScript(file.name, shaderFolder)) data.scripts.push_back({file.name, file.location, {}});
  }
  return data;
}

ShaderCatalog::TextSource readFrom(const FileSet& set) {
  // Captures the set by reference, so the sets given to the constructor must outlive this object.
  return [&set](const ScriptText& script) { return set.read({script.path, script.location}); };
}

}  // namespace

PackedDiscovery::PackedDiscovery(const FileSet& packages, const FileSet& base) : packages_(packages), base_(base) {}
PackedDiscovery::~PackedDiscovery() = default;

const CatalogedData& PackedDiscovery::dataFor(std::string_view shaderFolder) {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto found = data_.find(shaderFolder);
  if (found == data_.end()) {
    found = data_
                .emplace(std::string(shaderFolder),
                         std::make_unique<CatalogedData>(
                             gameDataOf(packages_, shaderFolder), gameDataOf(base_, shaderFolder),
                             ShaderCatalog::TextSources{readFrom(packages_), readFrom(base_)}))
                .first;
  }
  return *found->second;
}

Discovery PackedDiscovery::discover(const CompiledMap& map, const std::string& mapName) {
  Discovery result;
  try {
    const std::string mapFile = lastPathComponent(mapName);
    std::vector<AssetReference> roots = mapRoots(map, mapFile, mapName, result.errors);
    // Optional: a map without its bot file is not reported missing.
    roots.push_back({AssetReference::Kind::OptionalFile,
                     botFileName(std::string(withoutExtension(mapFile))),
                     {{mapFile, 0, "the map's bot navigation file"}}});
    const CatalogedData& data = dataFor(shaderFolder(map.format));
    const SourceReader readFile = [&](const FileIndex::File& file) {
      return packages_.read({file.path, file.location});
    };
    // Base names are not refused, since the caller sees both sets and judges overlaps itself.
    Discoverer(data, readFile, {.refuseBaseNames = false}, result).run(std::move(roots));
  } catch (const std::exception& failure) {
    result.errors.push_back(failure.what());  // a script that cannot be read: FileError says which
  }
  // Sorted and deduplicated so the same script failure met by several lookups shows once.
  sortUnique(result.warnings);
  sortUnique(result.errors);
  return result;
}
