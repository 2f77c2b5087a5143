/*
 * Builds one shader lookup from the mapper's and the game's scripts. readingOrder picks the game
 * scripts its search meets and merges them with the custom ones in readBefore order; the
 * constructor then reads and parses each in turn, storing definitions in one vector indexed by
 * shader key and by script. find and definedIn return pointers into that vector, so they stay
 * valid only while the catalogue and the ScriptText vectors it points into live.
 */
#include "ShaderCatalog.h"

#include <algorithm>

#include "io/FileError.h"
#include "text/NameKey.h"

namespace {

struct Listed {
  ScriptText* script;
  bool custom;
};

// The scripts the game reads, in its order.
std::vector<Listed> readingOrder(std::vector<ScriptText>& custom, std::vector<ScriptText>& stock) {
  std::unordered_map<std::string, const ScriptText*> searchedFirst;
  // Later entries overwrite earlier ones, so of two stock scripts with one key the last in `stock`
  // wins, e.g. entries 0 and 3 of "scripts/a.shader" keep entry 3.
  for (const ScriptText& script : stock) searchedFirst[nameKey(script.path)] = &script;
  std::vector<Listed> listed;
  for (ScriptText& script : stock) {
    if (searchedFirst.at(nameKey(script.path)) == &script) listed.push_back({&script, false});
  }
  // Every custom script is listed, with no deduplication of its own.
  for (ScriptText& script : custom) listed.push_back({&script, true});
  // Stable: a game script stays before a custom one of its name.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Listed& a, const Listed& b) { return readBefore(a.script->path, b.script->path); });
  return listed;
}

}  // namespace

ShaderCatalog::ShaderCatalog(std::vector<ScriptText>& custom, std::vector<ScriptText>& stock,
                             const TextSources& sources, std::vector<std::string>& customUnreadable,
                             std::vector<std::string>& stockUnreadable) {
  std::unordered_map<std::string, ShaderBudget> budgets;  // by the archive or folder that holds the scripts
  for (const auto& [script, isCustom] : readingOrder(custom, stock)) {
    // The text is moved out and the script cleared first, so it is let go even when reading or
    // parsing throws.
    std::string text = std::move(script->text);
    script->text = std::string();  // only the definitions stay
    std::vector<std::string>& unreadable = isCustom ? customUnreadable : stockUnreadable;
    try {
      // An empty TextSource means the script's held text is parsed as it is.
      if (const TextSource& source = isCustom ? sources.custom : sources.stock) text = source(*script);
      // Budgets are keyed by location, so all scripts of one archive or folder draw on a single
      // budget.
      for (ShaderDefinition& definition : parseShaderScript(text, budgets[script->location])) {
        // Indices rather than pointers are stored, since defined_ reallocates as it grows.
        byName_[shaderKey(definition.name)].push_back(defined_.size());
        byScript_[script].push_back(defined_.size());
        defined_.push_back({script, isCustom, std::move(definition)});
      }
    } catch (const FileError& failure) {
      unreadable.push_back(failure.what());
    } catch (const std::exception& failure) {
      // Non-file failures are wrapped with the script's place; the text's size goes into the
      // reason.
      unreadable.push_back(FileError("could not read the shader script", placeOfFile(script->location, script->path),
                                     failureReason(failure, text.size()))
                               .what());
    }
  }
}

std::vector<const ShaderCatalog::Defined*> ShaderCatalog::find(std::string_view shaderName) const {
  std::vector<const Defined*> found;
  if (const auto names = byName_.find(shaderKey(shaderName)); names != byName_.end()) {
    // Indices were appended in reading order, so the first result is the definition used first.
    for (const std::size_t index : names->second) found.push_back(&defined_[index]);
  }
  return found;
}

std::vector<const ShaderCatalog::Defined*> ShaderCatalog::definedIn(const ScriptText& script) const {
  std::vector<const Defined*> found;
  if (const auto indices = byScript_.find(&script); indices != byScript_.end()) {
    for (const std::size_t index : indices->second) found.push_back(&defined_[index]);
  }
  return found;
}
