#include <algorithm>
#include <map>

#include "SetChecks.h"
#include "formats/ShaderScript.h"
#include "io/FileError.h"
#include "text/NameKey.h"

namespace {

// Both kinds of map share the two shader folders' scripts in one folder of packages.
bool isAnyShaderScript(std::string_view key) {
  for (const std::string_view folder : {"scripts/", "shaders/"}) {
    if (key.starts_with(folder) && key.find('/', folder.size()) == std::string::npos && key.ends_with(".shader")) {
      return true;
    }
  }
  return false;
}

std::string describeDigest(const Digest& a, const Digest& b) {
  return a == b ? "the bytes are the same" : "the bytes differ";
}

void checkSameFiles(const CheckedFolder& folder, Findings& findings) {
  for (const auto& [key, holders] : folder.packaged.all()) {
    const HeldFile& winner = holders.back();
    for (std::size_t earlier = 0; earlier + 1 < holders.size(); ++earlier) {
      const HeldFile& hidden = holders[earlier];
      if (hidden.source == winner.source) continue;  // one package's own: a name finding
      const Digest theirs = digestOf(hidden);
      const Digest ours = digestOf(winner);
      findings.add(theirs == ours ? Severity::Warning : Severity::Error, "same-file", winner.source->path,
                   winner.name(),
                   "also in " + hidden.source->path + " (\"" + hidden.name() + "\"); the game uses this package's, " +
                       describeDigest(theirs, ours));
    }
    const HeldFile* stock = folder.base.find(key);
    if (stock == nullptr) continue;
    Digest stockDigest;
    try {
      stockDigest = digestOf(*stock);
    } catch (const FileError&) {
      stockDigest = {~std::uint64_t{0}, 0};  // unreadable: not the same
    }
    for (const HeldFile& held : holders) {
      const Digest digest = digestOf(held);
      findings.add(digest == stockDigest ? Severity::Warning : Severity::Error, "replaces-base", held.source->path,
                   held.name(),
                   "the game's own " + stock->name() + " (" + stock->source->path +
                       ") has this name: one hides the other in every map, " + describeDigest(digest, stockDigest));
    }
  }
}

struct ShaderPlace {
  std::string package;
  std::string script;
  int line = 1;
  bool inBase = false;
};

void collectShaders(const LayeredFiles& files, bool inBase, std::map<std::string, std::vector<ShaderPlace>>& shaders,
                    Findings& findings) {
  for (const HeldFile* script : winnersWhere(files, isAnyShaderScript)) {
    try {
      for (const ShaderDefinition& shader : parseShaderScript(readHeld(*script))) {
        shaders[shaderKey(shader.name)].push_back({script->source->path, script->name(), shader.line, inBase});
      }
    } catch (const FileError& failure) {
      if (!inBase) findings.error("shader-script", script->source->path, script->name(), failure.reason());
    } catch (const std::exception& failure) {
      if (!inBase) {
        findings.error("shader-script", script->source->path, script->name(),
                       std::string("the game cannot read it: ") + failure.what());
      }
    }
  }
}

void checkShaders(const CheckedFolder& folder, Findings& findings) {
  std::map<std::string, std::vector<ShaderPlace>> shaders;
  collectShaders(folder.base, true, shaders, findings);
  collectShaders(folder.packaged, false, shaders, findings);
  for (const auto& [key, places] : shaders) {
    const ShaderPlace& first = places.front();
    for (const ShaderPlace& place : places) {
      // One script's own repeats are its business; another script's are a conflict.
      if (place.inBase || nameKey(place.script) == nameKey(first.script)) continue;
      findings.warning("same-shader", place.package, place.script,
                       "line " + std::to_string(place.line) + " defines shader \"" + key + "\", which " +
                           (first.inBase ? "the game's own " : "") + first.script + " in " + first.package + " (line " +
                           std::to_string(first.line) + ") defines too; the game uses only one of them");
    }
  }
}

}  // namespace

void checkConflicts(const CheckedFolder& folder, Findings& findings) {
  checkSameFiles(folder, findings);
  checkShaders(folder, findings);
}
