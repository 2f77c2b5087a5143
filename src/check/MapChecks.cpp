#include "SetChecks.h"
#include "assets/DiscoveryReport.h"
#include "assets/PackedDiscovery.h"
#include "formats/AssetNames.h"
#include "formats/BadInput.h"
#include "formats/CompiledMap.h"
#include "formats/FileKind.h"
#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "text/NameKey.h"

namespace {

// A map inside a package, read only where the map reader asks.
class PackedMap : public MapBytes {
 public:
  explicit PackedMap(const HeldFile& file) : file_(file) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(file_.record->size); }
  std::string read(std::int64_t offset, std::int64_t length) const override {
    return readHeldRange(file_, static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(length));
  }

 private:
  const HeldFile& file_;
};

bool isMap(std::string_view key) {
  return isMemberEntry(key, Member::Map);
}

void checkLevelshot(const CheckedFolder& folder, const HeldFile& map, const std::string& mapName, Findings& findings) {
  const std::string levelshot = std::string(layoutOf(Member::Screenshot).archiveFolder) + mapName;
  for (const std::string& candidate : imageCandidates(levelshot)) {
    const HeldFile* found = folder.packaged.find(candidate);
    if (found == nullptr && folder.base.find(candidate) != nullptr) return;  // the game's own
    if (found == nullptr) continue;
    if (nameKey(extensionOf(found->name())) != ".jpg") return;
    try {
      const std::string start = readHeldRange(*found, 0, kSniffedBytes);
      if (!startsLikeJpeg(start)) {
        findings.error("levelshot-not-jpeg", found->source->path, found->name(),
                       "the levelshot of " + map.name() + " is " + describeContent(start) +
                           ", not a JPEG picture; the game shows none");
      }
    } catch (const FileError& failure) {
      findings.error("levelshot-not-jpeg", found->source->path, found->name(), failure.reason());
    }
    return;
  }
  findings.warning("map-no-levelshot", map.source->path, map.name(),
                   "no levelshot " + levelshot + ".jpg (or .tga, .png); the game shows a placeholder");
}

void checkMap(const CheckedFolder& folder, const HeldFile& map, const ArenasByMap& arenas, PackedDiscovery& discovery,
              Findings& findings) {
  const std::string& package = map.source->path;
  const std::string mapName(withoutExtension(lastPathComponent(map.name())));
  if (!arenas.contains(nameKey(mapName))) {
    findings.warning("map-no-arena", package, map.name(),
                     "no arena script names map \"" + mapName + "\"; the game's menus do not offer it");
  }
  checkLevelshot(folder, map, mapName, findings);
  CompiledMap compiled;
  try {
    compiled = readCompiledMap(PackedMap(map));
  } catch (const FileError& failure) {
    return findings.error("map-unreadable", package, map.name(), failure.reason());
  } catch (const TooMuchToHold& failure) {
    return findings.error("map-unreadable", package, map.name(), failure.what());
  } catch (const std::exception& failure) {
    return findings.error("map-unreadable", package, map.name(),
                          std::string("not a map the game loads: ") + failure.what());
  }
  // Without the game's files, a stock name cannot be told from a missing one.
  if (!folder.hasBase) return;
  const Discovery found = discovery.discover(compiled, map.name());
  for (const std::string& error : found.errors) findings.error("map-files", package, map.name(), error);
  for (const UnresolvedName& missing : found.unresolved) {
    findings.error("map-missing-file", package, map.name(),
                   "uses " + missing.name + ", which no package here and no base holds (" +
                       describeReason(missing.why.back()) + ")");
  }
  // The game's own maps lack these too: nothing a package can mend.
  for (const GameGap& gap : found.gameGaps) {
    findings.warning("base-missing-file", package, map.name(), gameGapText(gap));
  }
}

}  // namespace

std::size_t checkMaps(const CheckedFolder& folder, const ArenasByMap& arenas, Findings& findings) {
  const std::vector<const HeldFile*> maps = winnersWhere(folder.packaged, isMap);
  PackedDiscovery discovery(folder.packaged, folder.base);
  for (const HeldFile* map : maps) {
    if (gameReadable(*map->record)) checkMap(folder, *map, arenas, discovery, findings);
  }
  return maps.size();
}
