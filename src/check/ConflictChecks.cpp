/*
 * Finds clashes between files rather than within one. checkSameFiles reports a name held by two
 * packages or by a package and the base, and checkShaders reports a shader defined in more than
 * one script. Shader places come from shaderPlacesIn, which reads one folder's scripts in the
 * game's reading order and parses each within its package's budget. For each shader key it keeps
 * the scripts defining it in that order, so the first place in each list is the definition the
 * game uses.
 */
#include <algorithm>
#include <map>
#include <unordered_map>

#include "SetChecks.h"
#include "formats/BadInput.h"
#include "formats/ShaderScript.h"
#include "io/FileError.h"

namespace {

// The scripts the game reads its shaders from: "*.shader" directly in the
// folder ("scripts/" or "shaders/", as the kind of map has it).
bool isShaderScriptIn(std::string_view key, std::string_view folder) {
  return key.starts_with(folder) && key.find('/', folder.size()) == std::string::npos && key.ends_with(".shader");
}

std::string describeDigest(const Digest& a, const Digest& b) {
  return a == b ? "the bytes are the same" : "the bytes differ";
}

void checkSameFiles(const CheckedFolder& folder, Findings& findings) {
  for (const auto& [key, holders] : folder.packaged.all()) {
    // Holders are taken as ordered with the winner last: the later package's file wins.
    const HeldFile& winner = holders.back();
    for (std::size_t earlier = 0; earlier + 1 < holders.size(); ++earlier) {
      const HeldFile& hidden = holders[earlier];
      if (hidden.source == winner.source) continue;  // one package's own: a name finding
      const Digest theirs = digestOf(hidden);
      const Digest ours = digestOf(winner);
      // Identical bytes make the finding milder, as either copy gives the same file.
      const auto add = theirs == ours ? &Findings::addMilder : &Findings::add;
      (findings.*add)(codes::kSameFile, winner.source->path, winner.name(),
                      "also in " + hidden.source->path + " (\"" + hidden.name() +
                          "\"); the game uses this package's, " + describeDigest(theirs, ours));
    }
    const HeldFile* stock = folder.base.find(key);
    if (stock == nullptr) continue;
    Digest stockDigest;
    try {
      stockDigest = digestOf(*stock);
    } catch (const FileError&) {
      stockDigest = {~std::uint64_t{0}, 0};  // unreadable: not the same
    }
    // Every holder is compared with the base, including the hidden ones, so each gets its own
    // replaces-base finding.
    for (const HeldFile& held : holders) {
      const Digest digest = digestOf(held);
      const auto add = digest == stockDigest ? &Findings::addMilder : &Findings::add;
      (findings.*add)(codes::kReplacesBase, held.source->path, held.name(),
                      "the game's own " + stock->name() + " (" + stock->source->path +
                          ") has this name: one hides the other in every map, " + describeDigest(digest, stockDigest));
    }
  }
}

struct ReadScript {
  const HeldFile* script;
  bool inBase;
};

// The folder's scripts as the game reads them (see readBefore); of a base
// script and a package's of one name, the base's first, since a package
// cannot replace it.
std::vector<ReadScript> readingOrder(const CheckedFolder& folder, std::string_view shaderFolder) {
  const auto inFolder = [&](std::string_view key) { return isShaderScriptIn(key, shaderFolder); };
  std::vector<ReadScript> scripts;
  for (const HeldFile* script : winnersWhere(folder.base, inFolder)) scripts.push_back({script, true});
  for (const HeldFile* script : winnersWhere(folder.packaged, inFolder)) scripts.push_back({script, false});
  // Stable, so when a base script and a package's script read at the same point, the base's stays
  // first, as pushed above.
  std::stable_sort(scripts.begin(), scripts.end(), [](const ReadScript& a, const ReadScript& b) {
    return readBefore(a.script->name(), b.script->name());
  });
  return scripts;
}

// Each package's scripts are held to one budget (see ShaderBudget).
using Budgets = std::unordered_map<const FileSource*, ShaderBudget>;

void collectShaders(const ReadScript& read, ShaderPlaces& shaders, Budgets& budgets, Findings& findings) {
  const HeldFile& script = *read.script;
  try {
    const std::string text = readHeld(script, kLargestShaderScript);
    // budgets[script.source] makes a fresh budget the first time a package is met, and later
    // scripts of that package draw on the same one.
    for (const ShaderDefinition& shader : parseShaderScript(text, budgets[script.source])) {
      std::vector<ShaderPlace>& places = shaders[shaderKey(shader.name)];
      // A script's definitions are all added before the next script is read, so this keeps one
      // place per script for each shader, at its first line.
      if (places.empty() || places.back().script != &script) places.push_back({&script, shader.line, read.inBase});
    }
  } catch (const FileError& failure) {
    // Failures of base scripts are dropped silently, and their shaders go uncounted.
    if (!read.inBase) findings.add(codes::kShaderScript, script.source->path, script.name(), failure.reason());
  } catch (const TooMuchToHold& failure) {
    if (!read.inBase) findings.add(codes::kShaderScript, script.source->path, script.name(), failure.what());
  } catch (const std::exception& failure) {
    if (!read.inBase) {
      findings.add(codes::kShaderScript, script.source->path, script.name(),
                   std::string("the game cannot read it: ") + failure.what());
    }
  }
}

std::string described(const ShaderPlace& place, const ShaderPlace& finding) {
  if (&place == &finding) return "this definition";
  return (place.inBase ? "the game's own " : "") + place.script->name() + " line " + std::to_string(place.line) +
         " in " + place.script->source->path;
}

// Names the definition the game uses (the first it reads) and those it ignores.
std::string sameShaderMessage(const std::string& shader, const std::vector<ShaderPlace>& places,
                              const ShaderPlace& finding) {
  const ShaderPlace& used = places.front();
  // A package's definition that wins over one in the base changes the shader for every map, not
  // only this package's.
  const bool hidesBase =
      !used.inBase && std::any_of(places.begin(), places.end(), [](const ShaderPlace& place) { return place.inBase; });
  std::string ignored;
  for (std::size_t index = 1; index < places.size(); ++index) {
    // Joins with commas and a final "and": places A, B, C, D list "B, C and D" as ignored; with
    // only A and B, just "B".
    ignored += (index == 1 ? "" : index + 1 == places.size() ? " and " : ", ") + described(places[index], finding);
  }
  return "line " + std::to_string(finding.line) + " defines shader \"" + shader + "\"; the game uses " +
         described(used, finding) + (hidesBase ? " in every map" : "") + " and ignores " + ignored;
}

void checkShaders(const CheckedFolder& folder, Findings& findings) {
  // Each kind of map reads its own folder: the two never meet.
  for (const std::string_view shaderFolder : {"scripts/", "shaders/"}) {
    for (const auto& [key, places] : shaderPlacesIn(folder, shaderFolder, findings)) {
      // A shader with one place has no clash. For those with more, each package place gets a
      // finding and base places get none.
      if (places.size() < 2) continue;
      for (const ShaderPlace& place : places) {
        if (place.inBase) continue;
        findings.add(codes::kSameShader, place.script->source->path, place.script->name(),
                     sameShaderMessage(key, places, place));
      }
    }
  }
}

}  // namespace

ShaderPlaces shaderPlacesIn(const CheckedFolder& folder, std::string_view shaderFolder, Findings& findings) {
  ShaderPlaces shaders;
  Budgets budgets;
  for (const ReadScript& script : readingOrder(folder, shaderFolder))
    collectShaders(script, shaders, budgets, findings);
  return shaders;
}

void checkConflicts(const CheckedFolder& folder, Findings& findings) {
  checkSameFiles(folder, findings);
  checkShaders(folder, findings);
}
