#include "assets/PackageNote.h"

#include "assets/AssetDiscovery.h"
#include "assets/SourceFolder.h"

namespace {

constexpr std::size_t kNamesShown = 3;

}  // namespace

std::optional<std::string> missingFilesNote(const std::string& mapPath) {
  const auto source = sourceFolderOfMap(mapPath);
  if (!source) return std::nullopt;
  const Discovery found = discoverAssets({.map = mapPath, .sourceFolder = *source, .bases = std::nullopt});
  const std::size_t count = found.entries.size();
  if (count == 0) return std::nullopt;
  std::string names;
  for (std::size_t index = 0; index < std::min(count, kNamesShown); ++index) {
    names += (index == 0 ? "" : ", ") + found.entries[index].archivePath;
  }
  if (count > kNamesShown) names += ", …";
  const bool one = count == 1;
  return "Note: the map uses " + std::to_string(count) + (one ? " file that is" : " files that are") +
         " not in the package (" + names + "); cratewright-pack --assets packs " + (one ? "it." : "them.");
}
