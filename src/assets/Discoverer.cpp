#include "Discoverer.h"

#include <algorithm>

#include "MapReferences.h"
#include "assets/DiscoveryReport.h"
#include "formats/AssetNames.h"
#include "formats/Md3Model.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "text/NameKey.h"

namespace {

using Kind = AssetReference::Kind;

ReasonChain extended(ReasonChain chain, ReasonLink link) {
  chain.push_back(std::move(link));
  return chain;
}

template <class Value>
std::vector<Value> valuesOf(std::map<std::string, Value>& byKey) {
  std::vector<Value> values;
  for (auto& [key, value] : byKey) values.push_back(std::move(value));
  return values;
}

}  // namespace

Discoverer::Discoverer(const CatalogedData& source, const CatalogedData& base, SourceReader readSource, Options options,
                       Discovery& result)
    : source_(source.data),
      base_(base.data),
      sourceShaders_(source.shaders),
      baseShaders_(base.shaders),
      readSource_(std::move(readSource)),
      options_(options),
      result_(result) {}

void Discoverer::run(std::vector<AssetReference> roots) {
  pending_.assign(std::make_move_iterator(roots.begin()), std::make_move_iterator(roots.end()));
  while (!pending_.empty()) {
    AssetReference reference = std::move(pending_.front());
    pending_.pop_front();
    reference.name = gamePath(reference.name);
    resolve(reference);
  }
  result_.entries = valuesOf(entries_);
  result_.unresolved = valuesOf(unresolved_);
  result_.skipped = valuesOf(skipped_);
}

void Discoverer::resolve(const AssetReference& reference) {
  if (reference.name.empty()) return;
  const std::string key = std::to_string(static_cast<int>(reference.kind)) + nameKey(reference.name);
  if (!seen_.insert(key).second) return;
  if (reference.name.size() > kMaxNameLength) {
    result_.errors.push_back("\"" + brief(reference.name) + "\" has " + std::to_string(kMaxNameLength + 1) +
                             " characters or more, too long for the game to load (" +
                             describeReason(reference.why.back()) + ")");
    return;
  }
  switch (reference.kind) {
    case Kind::Shader:
      return resolveShader(reference);
    case Kind::Image:
      return resolveImage(reference);
    case Kind::File:
    case Kind::Model:
    case Kind::OptionalFile:
      return resolveFile(reference);
  }
}

void Discoverer::resolveShader(const AssetReference& reference) {
  // The game's own shader still needs its images, which a data folder may
  // hold where the base does not.
  if (const auto stock = baseShaders_.find(reference.name); !stock.empty()) return follow(stock, reference, false);
  const auto definitions = sourceShaders_.find(reference.name);
  if (definitions.empty()) return resolveImage(reference);
  if (definitions.size() > 1) {
    std::string places;
    for (const auto* defined : definitions) {
      places +=
          (places.empty() ? "" : ", ") + defined->script->path + " line " + std::to_string(defined->definition.line);
    }
    result_.warnings.push_back("shader \"" + reference.name + "\" is defined more than once (" + places +
                               "); the game uses one of them, so each is packed");
  }
  follow(definitions, reference, true);
}

void Discoverer::follow(const std::vector<const ShaderCatalog::Defined*>& definitions, const AssetReference& reference,
                        bool custom) {
  for (const auto* defined : definitions) {
    const ShaderDefinition& shader = defined->definition;
    // A stock script is named with its archive or folder, e.g. "pak0.pk3/scripts/base.shader".
    const std::string script =
        custom ? defined->script->path : lastPathComponent(defined->script->location) + "/" + defined->script->path;
    const ReasonChain chain = extended(reference.why, {script, shader.line, "shader \"" + shader.name + "\""});
    if (custom) {
      packScript(*defined->script, chain);
      for (const std::string& warning : shader.warnings) result_.warnings.push_back(script + " " + warning);
    }
    for (const ShaderReference& named : shader.references) {
      const Kind kind = named.kind == ShaderReference::Kind::Image ? Kind::Image : Kind::File;
      pending_.push_back({kind, named.name, extended(chain, {script, named.line, named.what})});
    }
  }
}

void Discoverer::packScript(const ScriptText& script, const ReasonChain& why) {
  if (!pack(script.path, why)) return;
  for (const auto* defined : sourceShaders_.definedIn(script)) {
    const auto stock = baseShaders_.find(defined->definition.name);
    if (stock.empty()) continue;
    result_.warnings.push_back(
        script.path + " line " + std::to_string(defined->definition.line) + " redefines the game's shader \"" +
        defined->definition.name + "\" (" + stock.front()->script->location + "/" + stock.front()->script->path +
        " line " + std::to_string(stock.front()->definition.line) + "): the package changes it in every map");
  }
}

void Discoverer::resolveImage(const AssetReference& reference) {
  const std::vector<std::string> candidates = imageCandidates(reference.name);
  for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate) {
    if (base_.files.contains(*candidate) && !source_.files.contains(*candidate)) return;  // stock
    if (!source_.files.contains(*candidate)) continue;
    // The game takes the first extension it finds anywhere, so this file
    // would be loaded in place of a stock image under a later extension.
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
  missing(reference);
}

void Discoverer::resolveFile(const AssetReference& reference) {
  if (source_.files.contains(reference.name)) {
    const FileIndex::File* packed = pack(reference.name, reference.why);
    if (packed != nullptr && reference.kind == Kind::Model && nameKey(extensionOf(packed->path)) == ".md3") {
      followModel(*packed, reference.why);
    }
  } else if (!base_.files.contains(reference.name) && reference.kind != Kind::OptionalFile) {
    missing(reference);
  }
}

void Discoverer::followModel(const FileIndex::File& model, const ReasonChain& why) {
  const std::string path = model.location + "/" + model.path;
  try {
    for (const ModelShader& shader : readMd3Shaders(readSource_(model))) {
      pending_.push_back(
          {Kind::Shader, shader.shader,
           extended(why, {model.path, 0, "surface \"" + shader.surface + "\" shader \"" + shader.shader + "\""})});
    }
  } catch (const FileError& failure) {
    result_.errors.push_back(failure.what());
  } catch (const std::exception& failure) {
    result_.errors.push_back(FileError("could not read the model", path, failure.what()).what());
  }
}

// Adds the source file of that name to the package, unless it clashes.
const FileIndex::File* Discoverer::pack(const std::string& name, const ReasonChain& why) {
  const std::vector<FileIndex::File>& files = source_.files.find(name);
  const std::string key = nameKey(name);
  if (entries_.contains(key)) return nullptr;
  if (files.size() > 1) {
    std::string names;
    for (const FileIndex::File& file : files) names += (names.empty() ? "" : " and ") + file.path;
    result_.errors.push_back(names + " in " + files.front().location +
                             " differ only in case; the game would load either (" + describeReason(why.back()) + ")");
    return nullptr;
  }
  if (options_.publishable != nullptr) {
    if (auto problem = options_.publishable->problem(files.front().path)) {
      skipped_.try_emplace(key, SkippedFile{files.front().path, std::move(*problem), why});
      return nullptr;
    }
  }
  if (const auto& stock = base_.files.find(name); !stock.empty() && options_.refuseBaseNames) {
    result_.errors.push_back(files.front().path + " would replace the game's own file of that name (" +
                             stock.front().location + ")");
    return nullptr;
  }
  entries_[key] = {files.front().path, files.front().location + "/" + files.front().path, why};
  return &files.front();
}

void Discoverer::missing(const AssetReference& reference) {
  unresolved_.try_emplace(nameKey(reference.name), UnresolvedName{reference.name, base_.files.empty(), reference.why});
}

std::vector<AssetReference> mapRoots(const CompiledMap& map, const std::string& mapFile, const std::string& mapPath,
                                     std::vector<std::string>& errors) {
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
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}
