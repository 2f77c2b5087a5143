/*
 * Checks every map that the packages make the game load. For each one it looks at the arena entry
 * and the levelshot, whether the compiled map parses, and, once base files are known, which assets
 * are missing. Maps come from winnersWhere in load order; each is read in ranges through
 * PackedMap, and discovery gathers the names of its assets. The pictures and sounds these maps use
 * are collected in LoadedFiles and decoded after all maps, grouped by source. Results are grouped
 * by the package that holds each map.
 */
#include <unordered_map>
#include <unordered_set>

#include "LoaderChecks.h"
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
#include "media/JpegPicture.h"
#include "media/TgaPicture.h"
#include "text/NameKey.h"
#include "work/SharedWork.h"

namespace {

// A map inside a package, read only where the map reader asks.
class PackedMap : public MapBytes {
 public:
  explicit PackedMap(const HeldFile& file) : file_(file) {}
  // The map reader's signed offsets and lengths are converted to unsigned for readHeldRange.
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

// The levelshot the game shows for the map, from the packages; nothing when
// it has none or the game's own is shown.
const HeldFile* checkLevelshot(const CheckedFolder& folder, const HeldFile& map, const std::string& mapName,
                               Findings& findings) {
  const std::string levelshot = std::string(layoutOf(Member::Screenshot).archiveFolder) + mapName;
  for (const std::string& candidate : imageCandidates(levelshot)) {
    const HeldFile* found = folder.packaged.find(candidate);
    // Candidates are tried in order and the first one held anywhere decides: if a package holds
    // it, that file is checked; if only a base holds it, the game shows its own and nothing is
    // reported.
    if (found == nullptr && folder.base.find(candidate) != nullptr) return nullptr;  // the game's own
    if (found == nullptr) continue;
    // A held candidate with another extension, such as .tga, is returned without this check;
    // LoadedFiles later judges it as a picture.
    if (nameKey(extensionOf(found->name())) != layoutOf(Member::Screenshot).extension) return found;
    try {
      const std::string start = readHeldRange(*found, 0, kSniffedBytes);
      if (!startsLikeJpeg(start)) {
        findings.add(codes::kLevelshotNotJpeg, found->source->path, found->name(),
                     "the levelshot of " + map.name() + " is " + describeContent(start) +
                         ", not a JPEG picture; the game shows none");
      }
    } catch (const FileError& failure) {
      // A failed read is reported under the same code, with the reader's reason.
      findings.add(codes::kLevelshotNotJpeg, found->source->path, found->name(), failure.reason());
    }
    return found;
  }
  findings.add(codes::kMapNoLevelshot, map.source->path, map.name(),
               "no levelshot " + levelshot + std::string(layoutOf(Member::Screenshot).extension) +
                   " (or .tga); the game shows a placeholder");
  return nullptr;
}

// A page's picture of the levelshot: small, and only of one the decoder reads.
std::string levelshotPicture(const HeldFile& levelshot) {
  constexpr int kPictureWidth = 320;
  constexpr std::uint64_t kLargestLevelshot = std::uint64_t{16} << 20;
  const MediaKind kind = mediaKindOf(nameKey(levelshot.name()));
  // Other kinds, and files over 16 MiB, give an empty string without being read.
  if ((kind != MediaKind::Jpeg && kind != MediaKind::Tga) || levelshot.record->size > kLargestLevelshot) return {};
  try {
    const std::string bytes = readHeld(levelshot, kLargestLevelshot);
    // A thumbnail the decoder cannot make also yields an empty string.
    return (kind == MediaKind::Jpeg ? jpegThumbnail(bytes, kPictureWidth) : tgaThumbnail(bytes, kPictureWidth))
        .value_or("");
  } catch (const FileError&) {
    return {};  // its finding says why
  }
}

// The pictures and sounds the maps use, each checked once for all of them,
// after the maps: those of different packages side by side, as their
// decoding is what takes time.
class LoadedFiles {
 public:
  explicit LoadedFiles(const CheckedFolder& folder) : folder_(folder) {}

  void add(const HeldFile* file) {
    if (file == nullptr || folder_.readEveryEntry || !isLoadedMedia(nameKey(file->name()))) return;
    // seen_ ensures a file shared by several maps is checked only once; groupOf_ gives each source
    // one bucket, numbered in the order sources are first seen.
    if (!seen_.insert(file).second) return;
    const auto [group, added] = groupOf_.try_emplace(file->source, bySource_.size());
    if (added) bySource_.emplace_back();
    bySource_[group->second].push_back(file);
  }
  void add(const Discovery& found) {
    // Asset names that no package holds come back null, and the other add skips them.
    for (const AssetEntry& entry : found.entries) add(folder_.packaged.find(entry.archivePath));
  }

  void check(Findings& findings) const {
    // Each task writes only its own Findings, and they are appended in group order afterwards, so
    // the output does not depend on thread timing.
    std::vector<Findings> found(bySource_.size());
    shareOut(
        bySource_.size(), usableThreads(),
        [&](std::size_t k) {
          for (const HeldFile* file : bySource_[k]) checkLoadable(*file, found[k]);
        },
        [] {});
    for (Findings& some : found) findings.append(std::move(some));
  }

 private:
  const CheckedFolder& folder_;
  std::unordered_set<const HeldFile*> seen_;
  // One source's reader serves one thread at a time.
  std::unordered_map<const FileSource*, std::size_t> groupOf_;
  std::vector<std::vector<const HeldFile*>> bySource_;
};

MapSummary checkMap(const CheckedFolder& folder, const HeldFile& map, const ArenasByMap& arenas,
                    PackedDiscovery& discovery, LoadedFiles& loaded, Findings& findings) {
  const std::string& package = map.source->path;
  const std::string mapName(withoutExtension(lastPathComponent(map.name())));
  MapSummary summary{map.name(), {}, {}, {}};
  // The map's long name and game types come from the first arena place alone.
  if (const auto arena = arenas.find(nameKey(mapName)); arena != arenas.end()) {
    summary.longName = arena->second.front().longName;
    summary.gameTypes = arena->second.front().gameTypes;
  } else {
    findings.add(codes::kMapNoArena, package, map.name(),
                 "no arena script names map \"" + mapName + "\"; the game's menus do not offer it");
  }
  const HeldFile* levelshot = checkLevelshot(folder, map, mapName, findings);
  loaded.add(levelshot);
  if (levelshot != nullptr && folder.describe) summary.levelshot = levelshotPicture(*levelshot);
  CompiledMap compiled;
  try {
    // The specific catches come first so their messages are used as they are, while any other
    // exception gets a prefix; every one ends the map's checks and returns the summary built so
    // far.
    compiled = readCompiledMap(PackedMap(map));
  } catch (const FileError& failure) {
    findings.add(codes::kMapUnreadable, package, map.name(), failure.reason());
    return summary;
  } catch (const TooMuchToHold& failure) {
    findings.add(codes::kMapUnreadable, package, map.name(), failure.what());
    return summary;
  } catch (const std::exception& failure) {
    findings.add(codes::kMapUnreadable, package, map.name(),
                 std::string("not a map the game loads: ") + failure.what());
    return summary;
  }
  const Discovery found = discovery.discover(compiled, map.name());
  // Assets are queued even without base files, so their pictures and sounds are still judged.
  loaded.add(found);
  // Without the game's files, a stock name cannot be told from a missing one.
  if (!folder.hasBase) return summary;
  for (const std::string& error : found.errors) findings.add(codes::kMapFiles, package, map.name(), error);
  for (const UnresolvedName& missing : found.unresolved) {
    findings.add(codes::kMapMissingFile, package, map.name(),
                 "uses " + missing.name + ", which no package here and no base holds (" +
                     describeReason(missing.why.back()) + ")");
  }
  // The game's own maps lack these too: nothing a package can mend.
  for (const GameGap& gap : found.gameGaps) {
    findings.add(codes::kBaseMissingFile, package, map.name(), gameGapText(gap));
  }
  return summary;
}

}  // namespace

MapsByPackage checkMaps(const CheckedFolder& folder, const ArenasByMap& arenas, Findings& findings) {
  PackedDiscovery discovery(folder.packaged, folder.base);
  LoadedFiles loaded(folder);
  MapsByPackage maps;
  for (const HeldFile* map : winnersWhere(folder.packaged, isMap)) {
    // A map the game cannot read is still listed under its package, with an empty summary, and
    // skips every check.
    if (!gameReadable(*map->record)) {
      maps[map->source].push_back({map->name(), {}, {}, {}});
      continue;
    }
    maps[map->source].push_back(checkMap(folder, *map, arenas, discovery, loaded, findings));
  }
  // Runs after every map has been discovered, so each picture or sound is checked once, however
  // many maps use it.
  loaded.check(findings);
  return maps;
}
