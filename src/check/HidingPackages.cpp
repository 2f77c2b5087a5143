/*
 * Finds which other packages keep a given package's content from the game. There are three cases:
 * names where a later package wins, shaders the game takes from another package's script, and
 * other packages whose arena scripts name the same map. Only readable packages are layered,
 * against an empty base, and the findings of the reused checks are discarded. Results follow the
 * packages' load order, with each package's hidden file names sorted.
 */
#include "check/HidingPackages.h"

#include <algorithm>
#include <map>

#include "GameFolder.h"
#include "SetChecks.h"
#include "text/NameKey.h"

namespace {

HidingPackage& entryFor(std::map<const FileSource*, HidingPackage>& hiding, const FileSource* source) {
  // operator[] creates the record on first use, so any of the three searches can start one; the
  // path is set again each time, always to the same value.
  HidingPackage& found = hiding[source];
  found.path = source->path;
  return found;
}

void findHiddenFiles(const LayeredFiles& files, const FileSource* ours,
                     std::map<const FileSource*, HidingPackage>& hiding) {
  for (const auto& [key, holders] : files.all()) {
    const auto own =
        std::find_if(holders.begin(), holders.end(), [&](const HeldFile& held) { return held.source == ours; });
    // Skips names this package lacks and names it wins itself; the name recorded is this package's
    // own spelling of it.
    if (own == holders.end() || holders.back().source == ours) continue;
    entryFor(hiding, holders.back().source).files.push_back(own->name());
  }
}

void findHiddenShaders(const CheckedFolder& folder, const FileSource* ours,
                       std::map<const FileSource*, HidingPackage>& hiding) {
  Findings ignored;  // the package's own check reports on its scripts
  for (const std::string_view shaderFolder : {"scripts/", "shaders/"}) {
    for (const auto& [key, places] : shaderPlacesIn(folder, shaderFolder, ignored)) {
      // The first place counts as the script the game uses; the shader is hidden only when that
      // script is another package's and ours also defines the shader.
      const FileSource* used = places.front().script->source;
      if (used == ours || std::none_of(places.begin(), places.end(),
                                       [&](const ShaderPlace& place) { return place.script->source == ours; })) {
        continue;
      }
      entryFor(hiding, used).shaders.push_back(key);
    }
  }
}

void findOtherArenas(const CheckedFolder& folder, const FileSource* ours, const std::string& map,
                     std::map<const FileSource*, HidingPackage>& hiding) {
  Findings ignored;
  const ArenasByMap arenas = checkArenas(folder, ignored);
  const auto places = arenas.find(nameKey(map));
  if (places == arenas.end()) return;
  for (const ArenaPlace& place : places->second) {
    for (const FileSource& source : folder.packages) {
      // Arena places name their package by path, so sources are matched by path, excluding this
      // package.
      if (&source != ours && source.path == place.package) entryFor(hiding, &source).arena = true;
    }
  }
}

}  // namespace

std::vector<HidingPackage> packagesHiding(const std::vector<std::string>& packages, std::size_t index,
                                          const std::string& map) {
  std::vector<FileSource> readable;
  for (FileSource& source : archiveSources(packages)) {
    if (source.layout) readable.push_back(std::move(source));
  }
  const auto own = std::find_if(readable.begin(), readable.end(),
                                [&](const FileSource& source) { return source.path == packages.at(index); });
  // When the package itself could not be read, nothing can be said about it, so the result is
  // empty.
  if (own == readable.end()) return {};
  const FileSource* ours = &*own;
  // readable must be complete before add, because the held files point into its elements.
  LayeredFiles packaged;
  packaged.add(readable);
  const LayeredFiles base;
  const CheckedFolder folder{readable, packaged, base, false};

  std::map<const FileSource*, HidingPackage> hiding;
  findHiddenFiles(packaged, ours, hiding);
  findHiddenShaders(folder, ours, hiding);
  findOtherArenas(folder, ours, map, hiding);

  std::vector<HidingPackage> inLoadOrder;
  for (const FileSource& source : readable) {
    const auto found = hiding.find(&source);
    if (found == hiding.end()) continue;
    std::sort(found->second.files.begin(), found->second.files.end());
    inLoadOrder.push_back(std::move(found->second));
  }
  return inLoadOrder;
}
