/*
 * Finds the files a compiled map needs from a data folder and returns them as a Discovery of
 * entries, unresolved names, warnings and errors. discoverAssets calls discover and turns any
 * exception that escapes it into one error. It then sorts the warnings and errors and drops
 * repeats. discover reads the map and loads the source folder and the base archives into one
 * CatalogedData. It adds the bot navigation file to the map's roots and runs a Discoverer over
 * them. When a work name gives the navigation file a different name, its entry is renamed
 * afterwards.
 */
#include "assets/AssetDiscovery.h"

#include <algorithm>

#include "Discoverer.h"
#include "formats/AssetNames.h"
#include "formats/PackageMembers.h"
#include "io/DiskFileSystem.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "text/NameKey.h"

namespace {

// A file that belongs to the map by name goes under the work name, so the game
// finds it for the renamed map and it never replaces another map's.
void renameEntry(std::vector<AssetEntry>& entries, const std::string& from, const std::string& to) {
  // Compares by nameKey, so an entry whose case differs from `from` still matches.
  for (AssetEntry& entry : entries) {
    if (nameKey(entry.archivePath) == nameKey(from)) entry.archivePath = to;
  }
  // The entries arrive in key order, and the new name may belong elsewhere, so they are sorted by
  // key again.
  std::sort(entries.begin(), entries.end(),
            [](const AssetEntry& a, const AssetEntry& b) { return nameKey(a.archivePath) < nameKey(b.archivePath); });
}

void discover(const DiscoveryRequest& request, Discovery& result) {
  const std::string mapFile = lastPathComponent(request.map);
  CompiledMap map;
  try {
    // A map that cannot be read ends discovery with one error. A FileError's message is kept as it
    // is, and any other failure is wrapped with the map's path.
    map = readCompiledMap(request.map);
  } catch (const FileError& failure) {
    result.errors.push_back(failure.what());
    return;
  } catch (const std::exception& failure) {
    result.errors.push_back(FileError("could not read the map", request.map, failure.what()).what());
    return;
  }
  const std::string_view scripts = shaderFolder(map.format);
  // An explicit list of bases wins; without one, the archives in the source folder serve as the
  // base.
  const std::vector<std::string> bases = request.bases ? *request.bases : archivesIn(request.sourceFolder);
  std::vector<AssetReference> roots = mapRoots(map, mapFile, request.map, result.errors);
  const std::string mapName(withoutExtension(mapFile));
  // With an empty work name the map keeps its own name, so `rename` below is false.
  const std::string workName = request.workName.empty() ? mapName : request.workName;
  const std::string navigation = botFileName(mapName);
  const std::string renamed = botFileName(workName);
  // Names that differ only in case count as the same, so no rename is done for them.
  const bool rename = nameKey(renamed) != nameKey(navigation);
  // As an OptionalFile, the navigation file is packed when present and reported nowhere when
  // absent.
  roots.push_back({AssetReference::Kind::OptionalFile,
                   navigation,
                   {{mapFile, 0, "the map's bot navigation file" + (rename ? ", packed as " + renamed : "")}}});
  // loadBase is given the path the map would have inside a package, so an archive or folder that
  // holds this very map is not treated as the game's.
  const CatalogedData data(loadSource(request.sourceFolder, scripts),
                           loadBase(bases, scripts, std::string(layoutOf(Member::Map).archiveFolder) + mapFile));
  // Source scripts that cannot be parsed are errors, because they belong to the map, while the
  // base's problems are only warnings.
  result.errors.insert(result.errors.end(), data.sourceUnreadable.begin(), data.sourceUnreadable.end());
  // The game's own are the game's: what it cannot read there is only a warning.
  result.errors.insert(result.errors.end(), data.source.unread.begin(), data.source.unread.end());
  result.warnings.insert(result.warnings.end(), data.base.unread.begin(), data.base.unread.end());
  result.warnings.insert(result.warnings.end(), data.base.warnings.begin(), data.base.warnings.end());
  result.warnings.insert(result.warnings.end(), data.baseUnreadable.begin(), data.baseUnreadable.end());
  // Reads a model the source holds from the place its folder or archive gives, so the shaders it
  // names can be followed.
  const SourceReader readFile = [](const FileIndex::File& file) {
    return DiskFileSystem().readAll(placeOfFile(file.location, file.path));
  };
  const PublishCheck publishable(request.sourceFolder);
  // refuseBaseNames makes a source file that shadows a base file an error.
  Discoverer(data, readFile, {.refuseBaseNames = true, .publishable = &publishable}, result).run(std::move(roots));
  // The rename runs after discovery because pack stored the entry under the original navigation
  // name.
  if (rename) renameEntry(result.entries, navigation, renamed);
}

}  // namespace

// Every exception stops discovery where it happens; whatever was gathered before it is still
// returned.
Discovery discoverAssets(const DiscoveryRequest& request) {
  Discovery result;
  try {
    discover(request, result);
  } catch (const std::exception& failure) {
    result.errors.push_back(failure.what());  // a folder or archive that cannot be read: FileError says which
  }
  // One message can come from many references, so duplicates are collapsed here.
  sortUnique(result.warnings);
  sortUnique(result.errors);
  return result;
}
