#include "ShaderCatalog.h"

#include "formats/AssetNames.h"
#include "io/FileError.h"
#include "text/NameKey.h"

ShaderCatalog::ShaderCatalog(const std::vector<ScriptText>& scripts, std::vector<std::string>& unreadable) {
  for (const ScriptText& script : scripts) {
    try {
      for (ShaderDefinition& definition : parseShaderScript(script.text)) {
        byName_[shaderKey(definition.name)].push_back(defined_.size());
        byScript_[&script].push_back(defined_.size());
        defined_.push_back({&script, std::move(definition)});
      }
    } catch (const std::exception& failure) {
      unreadable.push_back(FileError("could not read the shader script", script.location + "/" + script.path,
                                     failureReason(failure, script.text.size()))
                               .what());
    }
  }
}

std::vector<const ShaderCatalog::Defined*> ShaderCatalog::find(std::string_view shaderName) const {
  std::vector<const Defined*> found;
  if (const auto names = byName_.find(shaderKey(shaderName)); names != byName_.end()) {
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
