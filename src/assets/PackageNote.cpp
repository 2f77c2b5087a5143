#include "assets/PackageNote.h"

#include <unordered_set>

#include "assets/AssetDiscovery.h"
#include "assets/SourceFolder.h"
#include "io/FileError.h"
#include "text/NameKey.h"
#include "zip/ZipListing.h"

namespace {

constexpr std::size_t kNamesShown = 3;

// The package's entry names as the game compares them; none when there is no
// package to read (an earlier --assets build may have put the files there).
std::unordered_set<std::string> entriesOf(const std::string& packagePath) {
  std::unordered_set<std::string> names;
  try {
    for (const std::string& name : listZip(packagePath, [](std::string_view) { return false; }).names) {
      names.insert(nameKey(name));
    }
  } catch (const FileError&) {
    // No package yet, or one gone or replaced since the build read it back.
  }
  return names;
}

}  // namespace

std::optional<std::string> missingFilesNote(const std::string& mapPath, const std::string& packagePath,
                                            const std::string& workName, std::string_view remedy) {
  const auto source = sourceFolderOfMap(mapPath);
  if (!source) return std::nullopt;
  const Discovery found =
      discoverAssets({.map = mapPath, .sourceFolder = *source, .bases = std::nullopt, .workName = workName});
  const std::unordered_set<std::string> packed = entriesOf(packagePath);
  std::vector<std::string> lacking;
  for (const auto& entry : found.entries) {
    if (!packed.contains(nameKey(entry.archivePath))) lacking.push_back(entry.archivePath);
  }
  const std::size_t count = lacking.size();
  if (count == 0) return std::nullopt;
  std::string names;
  for (std::size_t index = 0; index < std::min(count, kNamesShown); ++index) {
    names += (index == 0 ? "" : ", ") + lacking[index];
  }
  if (count > kNamesShown) names += ", …";
  const bool one = count == 1;
  return "Note: the map uses " + std::to_string(count) + (one ? " file that is" : " files that are") +
         " not in the package (" + names + "); " + std::string(remedy) + (one ? " it." : " them.");
}
