/*
 * Walks references from the map breadth first through a queue. Each reference is popped, its name
 * is normalised, and it is skipped if its kind, stock flag and key were already seen. Otherwise it
 * is resolved against the source and base indexes according to its kind. A shader is looked up in
 * the catalogue, and the images and files it names are queued with a longer reason chain. An md3
 * model packed from the source is read, and its surface shaders are queued. A source file becomes
 * an entry; a name found nowhere is unresolved, or, when only a stock shader named it, becomes a
 * gap of that shader. At the end run moves the collected maps into the Discovery.
 */
#include "Discoverer.h"

#include <algorithm>

#include "MapReferences.h"
#include "assets/DiscoveryReport.h"
#include "formats/AssetNames.h"
#include "formats/Md3Model.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "io/RegularFile.h"
#include "text/NameKey.h"

namespace {

using Kind = AssetReference::Kind;

// Takes the chain by value, so each queued reference gets its own copy and the caller's chain
// stays unchanged.
ReasonChain extended(ReasonChain chain, ReasonLink link) {
  chain.push_back(std::move(link));
  return chain;
}

// Moves the values out in key order, so the map is left holding moved-from values.
template <class Value>
std::vector<Value> valuesOf(std::map<std::string, Value>& byKey) {
  std::vector<Value> values;
  for (auto& [key, value] : byKey) values.push_back(std::move(value));
  return values;
}

// Where a definition lies, as a warning names it.
std::string placeOf(const ShaderCatalog::Defined& defined) {
  // A mapper's script is named by its path alone; a stock one reads "its own <path> line N
  // (<location>)".
  const std::string place = defined.script->path + " line " + std::to_string(defined.definition.line);
  return defined.custom ? place : "its own " + place + " (" + defined.script->location + ")";
}

}  // namespace

Discoverer::Discoverer(const CatalogedData& data, SourceReader readSource, Options options, Discovery& result)
    : source_(data.source),
      base_(data.base),
      shaders_(data.shaders),
      readSource_(std::move(readSource)),
      options_(options),
      result_(result) {}

void Discoverer::run(std::vector<AssetReference> roots) {
  // Roots carry an empty stock shader, so anything missing from them is the map's own.
  for (AssetReference& root : roots) pending_.push_back({std::move(root), {}});
  while (!pending_.empty()) {
    // The cap counts distinct names already seen and is checked before each pop; once it is
    // reached, the whole queue is dropped with one error.
    if (seen_.size() >= kMostNamesLookedUp) {
      result_.errors.push_back("the map and the files it uses name more than " + std::to_string(kMostNamesLookedUp) +
                               " files and shaders, far more than any real map, so the rest are not looked for");
      pending_.clear();
      break;
    }
    AssetReference reference = std::move(pending_.front().reference);
    // stockShader_ must be set before resolve, because resolve and missing both read it.
    stockShader_ = std::move(pending_.front().stockShader);
    pending_.pop_front();
    // The name is normalised before it becomes a seen key or a lookup, so different spellings of
    // one game path are resolved once.
    reference.name = gamePath(reference.name);
    resolve(reference);
  }
  // A file the map's own files name too is the map's to mend.
  for (auto& [key, gap] : gaps_) {
    // A name that is missing both under a stock shader and for the map is reported only as the
    // map's; gaps left with no names are dropped.
    std::erase_if(gap.names, [&](const std::string& name) { return unresolved_.contains(nameKey(name)); });
    if (!gap.names.empty()) result_.gameGaps.push_back(std::move(gap));
  }
  // Because the maps are keyed by nameKey, entries, unresolved names and skipped files come out
  // sorted that way.
  result_.entries = valuesOf(entries_);
  result_.unresolved = valuesOf(unresolved_);
  result_.skipped = valuesOf(skipped_);
}

void Discoverer::resolve(const AssetReference& reference) {
  // An empty name is ignored without any report.
  if (reference.name.empty()) return;
  // Because the queue is breadth first, the first occurrence carries the shortest reason and later
  // ones are dropped. The stock flag is part of the key, so a name reached both through a stock
  // shader and through the map is resolved once for each side.
  if (!seen_.emplace(reference.kind, !stockShader_.empty(), nameKey(reference.name)).second) return;
  // A name that is too long becomes part of a stock shader's gap when only that shader names it.
  // Otherwise it is an error that cites the last link of its reason.
  if (reference.name.size() > kMaxNameLength) {
    // The game cannot load it for its own maps either.
    if (!stockShader_.empty()) return missing(reference);
    result_.errors.push_back("\"" + brief(reference.name) + "\" has " + std::to_string(kMaxNameLength + 1) +
                             " characters or more, too long for the game to load (" +
                             describeReason(reference.why.back()) + ")");
    return;
  }
  switch (reference.kind) {
    case Kind::Shader:
      return resolveShader(reference);
    case Kind::Image:
      return resolveCandidates(reference, imageCandidates(reference.name));
    case Kind::Sound:
      return resolveCandidates(reference, soundCandidates(reference.name));
    case Kind::File:
    case Kind::Model:
    case Kind::OptionalFile:
      return resolveFile(reference);
  }
}

void Discoverer::resolveShader(const AssetReference& reference) {
  const auto definitions = shaders_.find(reference.name);
  // A shader name with no definition is loaded as an image, so it is tried with the image
  // candidates.
  if (definitions.empty()) return resolveCandidates(reference, imageCandidates(reference.name));
  warnUnused(definitions);
  // The first definition is the one the game uses, and only that one is followed.
  follow(*definitions.front(), reference);
}

// The mapper's definitions the game passes over for the one it uses.
void Discoverer::warnUnused(const std::vector<const ShaderCatalog::Defined*>& definitions) {
  const ShaderCatalog::Defined& used = *definitions.front();
  // Starts past the used definition. A stock duplicate is passed over silently, because only the
  // mapper's own duplicates are dead weight.
  for (auto unused = definitions.begin() + 1; unused != definitions.end(); ++unused) {
    if (!(*unused)->custom) continue;
    result_.warnings.push_back(placeOf(**unused) + " defines shader \"" + (*unused)->definition.name +
                               "\", which the game takes from " + placeOf(used) + ": this definition is dead weight");
  }
}

void Discoverer::follow(const ShaderCatalog::Defined& used, const AssetReference& reference) {
  const ShaderDefinition& shader = used.definition;
  // A stock script is named with its archive or folder, e.g. "pak0.pk3/scripts/base.shader".
  const std::string script =
      used.custom ? used.script->path : lastPathComponent(used.script->location) + "/" + used.script->path;
  // The new link names the script and the definition's line, so every name found below it cites
  // where the shader is defined.
  const ReasonChain chain = extended(reference.why, {script, shader.line, "shader \"" + shader.name + "\""});
  // Only the mapper's scripts are packed and have their parse warnings reported; a stock script
  // only has its references followed.
  if (used.custom) {
    packScript(*used.script, chain);
    for (const std::string& warning : shader.warnings) result_.warnings.push_back(script + " " + warning);
  }
  // The game's own shader still needs its images, which a data folder may
  // hold where the base does not.
  for (const ShaderReference& named : shader.references) {
    // Image references resolve through extension candidates, and anything else is resolved as a
    // plain file.
    const Kind kind = named.kind == ShaderReference::Kind::Image ? Kind::Image : Kind::File;
    // A stock shader's references carry its name, so anything missing below it becomes that
    // shader's gap; a custom shader's references carry an empty string and stay the map's.
    pending_.push_back({{kind, named.name, extended(chain, {script, named.line, named.what})},
                        used.custom ? std::string() : shader.name});
  }
}

void Discoverer::packScript(const ScriptText& script, const ReasonChain& why) {
  // pack returns null when the script is already packed or is refused, so each script's
  // redefinition warnings are given at most once.
  if (!pack(script.path, why)) return;
  for (const auto* defined : shaders_.definedIn(script)) {
    // Only a definition the game uses changes the shader.
    const auto all = shaders_.find(defined->definition.name);
    // A definition the game overrides by an earlier one changes nothing, so it gets no warning.
    if (all.front() != defined) continue;
    // The warning needs a stock definition of the same name, and it names the first one found in
    // the catalogue's order.
    const auto stock = std::find_if(all.begin(), all.end(), [](const auto* other) { return !other->custom; });
    if (stock == all.end()) continue;
    result_.warnings.push_back(script.path + " line " + std::to_string(defined->definition.line) +
                               " redefines the game's shader \"" + defined->definition.name + "\" (" +
                               placeOfFile((*stock)->script->location, (*stock)->script->path) + " line " +
                               std::to_string((*stock)->definition.line) + "): the package changes it in every map");
  }
}

void Discoverer::resolveCandidates(const AssetReference& reference, const std::vector<std::string>& candidates) {
  for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate) {
    // The candidates come in the game's order. The first one held by the base and not by the
    // source is stock, so nothing is packed.
    if (base_.files.contains(*candidate) && !source_.files.contains(*candidate)) return;  // stock
    // A candidate held by neither side is skipped in favour of the next.
    if (!source_.files.contains(*candidate)) continue;
    // The game takes the first extension it finds anywhere, so this file
    // would be loaded in place of a stock one under a later extension.
    for (auto later = candidate + 1; later != candidates.end(); ++later) {
      if (const auto& stock = base_.files.find(*later); !stock.empty()) {
        result_.errors.push_back(source_.files.find(*candidate).front().path + " would replace the game's own " +
                                 stock.front().path + " (" + stock.front().location + ") in every map");
        return;
      }
    }
    pack(*candidate, reference.why);
    return;
  }
  // None was found on either side, so a candidate held as a pipe, device or dangling link is
  // reported as such before the name counts as missing.
  for (const std::string& candidate : candidates) {
    if (notAFile(candidate, reference)) return;
  }
  missing(reference);
}

// A name the data folder holds as a pipe, a device or a link to nothing is
// said as what it is, not as missing.
bool Discoverer::notAFile(const std::string& name, const AssetReference& reference) {
  const FileIndex::File* odd = source_.files.notAFile(name);
  if (odd == nullptr) return false;
  result_.errors.push_back(placeOfFile(odd->location, odd->path) + " " + kNotARegularFile + ", so it is not packed (" +
                           describeReason(reference.why.back()) + ")");
  return true;
}

void Discoverer::resolveFile(const AssetReference& reference) {
  // A source file is packed first. A name only the base holds is stock and needs nothing, and an
  // absent OptionalFile is not reported.
  if (source_.files.contains(reference.name)) {
    const FileIndex::File* packed = pack(reference.name, reference.why);
    // pack returns null for a name already packed, so each model is read and followed once; only
    // .md3 models are read.
    if (packed != nullptr && reference.kind == Kind::Model && nameKey(extensionOf(packed->path)) == ".md3") {
      followModel(*packed, reference.why);
    }
  } else if (!base_.files.contains(reference.name) && !notAFile(reference.name, reference) &&
             reference.kind != Kind::OptionalFile) {
    missing(reference);
  }
}

void Discoverer::followModel(const FileIndex::File& model, const ReasonChain& why) {
  const std::string path = placeOfFile(model.location, model.path);
  try {
    // Surface shaders are queued with an empty stock shader because the model is the map's own.
    for (const ModelShader& shader : readMd3Shaders(readSource_(model))) {
      pending_.push_back(
          {{Kind::Shader, shader.shader,
            extended(why, {model.path, 0, "surface \"" + shader.surface + "\" shader \"" + shader.shader + "\""})},
           {}});
    }
  } catch (const FileError& failure) {
    // A FileError's message already names the file; other failures are wrapped with the model's
    // place.
    result_.errors.push_back(failure.what());
  } catch (const std::exception& failure) {
    result_.errors.push_back(FileError("could not read the model", path, failure.what()).what());
  }
}

// Adds the source file of that name to the package, unless it clashes.
const FileIndex::File* Discoverer::pack(const std::string& name, const ReasonChain& why) {
  // find can return several files whose names differ only in case; the game could load any of
  // them.
  const std::vector<FileIndex::File>& files = source_.files.find(name);
  const std::string key = nameKey(name);
  // A name already packed returns null, so its caller does not follow it again.
  if (entries_.contains(key)) return nullptr;
  if (files.size() > 1) {
    std::string names;
    // Example: "a.tga" and "A.tga" give "a.tga and A.tga".
    for (const FileIndex::File& file : files) names += (names.empty() ? "" : " and ") + file.path;
    result_.errors.push_back(names + " in " + files.front().location +
                             " differ only in case; the game would load either (" + describeReason(why.back()) + ")");
    return nullptr;
  }
  // The publish check comes before the base check, so a refused file is listed only as skipped,
  // and only once per key.
  if (options_.publishable != nullptr) {
    if (auto problem = options_.publishable->problem(files.front().path)) {
      skipped_.try_emplace(key, SkippedFile{files.front().path, std::move(*problem), why});
      return nullptr;
    }
  }
  // With refuseBaseNames, a source file that would shadow a base file of the same name is refused
  // with an error.
  if (const auto& stock = base_.files.find(name); !stock.empty() && options_.refuseBaseNames) {
    result_.errors.push_back(files.front().path + " would replace the game's own file of that name (" +
                             stock.front().location + ")");
    return nullptr;
  }
  // The entry keeps the path in its own case, the place to read it from and the reason it was
  // needed.
  entries_[key] = {files.front().path, placeOfFile(files.front().location, files.front().path), why};
  return &files.front();
}

void Discoverer::missing(const AssetReference& reference) {
  // The map's own missing names become unresolved. mayBeStock is set when the base index is empty,
  // since then nothing could be checked against it.
  if (stockShader_.empty()) {
    unresolved_.try_emplace(nameKey(reference.name),
                            UnresolvedName{reference.name, base_.files.empty(), reference.why});
    return;
  }
  // Gaps are grouped by the stock shader's key, so one note lists every name that shader lacks.
  GameGap& gap = gaps_[nameKey(stockShader_)];
  gap.shader = stockShader_;
  gap.names.push_back(reference.name);
}

std::vector<AssetReference> mapRoots(const CompiledMap& map, const std::string& mapFile, const std::string& mapPath,
                                     std::vector<std::string>& errors) {
  // The surface references are kept even when the entity text fails; that failure adds one error
  // and the surface references alone are returned.
  std::vector<AssetReference> roots = surfaceReferences(map, mapFile);
  try {
    std::vector<AssetReference> named = entityReferences(map, mapFile);
    roots.insert(roots.end(), named.begin(), named.end());
  } catch (const std::exception& failure) {
    errors.push_back(FileError("could not read the entities of the map", mapPath, failure.what()).what());
  }
  return roots;
}

void sortUnique(std::vector<std::string>& lines) {
  // std::unique removes only adjacent repeats, so the sort has to come first.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}
