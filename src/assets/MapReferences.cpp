/*
 * Turns a compiled map into the names it refers to, each with a one-step reason saying where in
 * the map the name was met. surfaceReferences walks the shader and fog records; entityReferences
 * parses the entity text and passes each field to addFieldReferences, which picks by the field's
 * key what kind of asset, if any, the value names. Quoted map text goes through brief, so reason
 * lines stay short.
 */
#include "MapReferences.h"

#include <sstream>

#include "assets/DiscoveryReport.h"
#include "formats/EntityText.h"
#include "text/NameKey.h"

namespace {

using Kind = AssetReference::Kind;

std::string quoted(const std::string& text) {
  return "\"" + brief(text) + "\"";
}

// The game plays the first word of "music" as the intro and the second as the
// loop, and reads no further.
std::vector<std::string> musicTracks(const std::string& text) {
  // Stops after two words: "intro loop extra" gives "intro" and "loop"; empty text gives nothing.
  constexpr std::size_t kTracks = 2;
  std::istringstream in(text);
  std::vector<std::string> found;
  for (std::string word; found.size() < kTracks && in >> word;) found.push_back(word);
  return found;
}

// What one entity field names, if anything.
void addFieldReferences(const Entity::Field& field, bool worldspawn, const ReasonLink& link,
                        std::vector<AssetReference>& references) {
  // Empty names are dropped, so an empty "noise" or a remap value ending in ";" adds nothing.
  const auto add = [&](Kind kind, std::string name) {
    if (!name.empty()) references.push_back({kind, std::move(name), {link}});
  };
  // Only the first matching branch applies; keys starting with "remapshader" (e.g. "remapshader1")
  // match by prefix, and "textures/a;textures/b" adds only "textures/b". A value without ";" adds
  // nothing.
  const std::string key = nameKey(field.key);
  const std::string& value = field.value;
  // A value starting with '*' is not taken as a file name, here or for models.
  if (key == "noise" && !value.starts_with('*')) {
    add(Kind::Sound, value);
  } else if (key == "music" && worldspawn) {
    // Music is read only from the worldspawn entity; the same key elsewhere names nothing.
    for (const std::string& track : musicTracks(value)) add(Kind::Sound, track);
  } else if ((key == "model" || key == "model2") && !value.starts_with('*')) {
    add(Kind::Model, value);
  } else if (key == "targetshadernewname") {
    add(Kind::Shader, value);
  } else if (key.starts_with("remapshader") && worldspawn) {
    // "from;to": the map's shader `from` is drawn as `to`.
    if (const auto split = value.find(';'); split != std::string::npos) add(Kind::Shader, value.substr(split + 1));
  }
}

}  // namespace

std::vector<AssetReference> surfaceReferences(const CompiledMap& map, const std::string& mapFile) {
  std::vector<AssetReference> references;
  for (std::size_t index = 0; index < map.shaders.size(); ++index) {
    const CompiledMap::Shader& shader = map.shaders[index];
    // The record index is kept even for skipped shaders, so reasons name the map's own record
    // numbers; unused shaders and those carrying the format's nodraw flag are left out.
    if (!map.shaderUsed[index] || (shader.surfaceFlags & nodrawFlag(map.format)) != 0) continue;
    references.push_back(
        {Kind::Shader, shader.name, {{mapFile, 0, "shader " + std::to_string(index) + " " + quoted(shader.name)}}});
  }
  // Fogs are added without the used or nodraw test applied to surface shaders.
  for (std::size_t index = 0; index < map.fogs.size(); ++index) {
    references.push_back({Kind::Shader,
                          map.fogs[index],
                          {{mapFile, 0, "fog " + std::to_string(index) + " " + quoted(map.fogs[index])}}});
  }
  return references;
}

std::vector<AssetReference> entityReferences(const CompiledMap& map, const std::string& mapFile) {
  std::vector<AssetReference> references;
  // Throws BadInput when the entity text cannot be parsed; nothing is returned in that case.
  const std::vector<Entity> entities = parseEntities(map.entities);
  for (std::size_t index = 0; index < entities.size(); ++index) {
    const Entity& entity = entities[index];
    const std::string classname = entity.value("classname");
    // Compared through nameKey, so the classname's case does not matter; only worldspawn enables
    // the music and remapshader branches.
    const bool worldspawn = nameKey(classname) == "worldspawn";
    for (const Entity::Field& field : entity.fields) {
      // Built for every field, even one that names nothing; line stays 0 because the map is a
      // binary record, and the entity text line goes into the text instead.
      const ReasonLink link{mapFile, 0,
                            "entity " + std::to_string(index) + " (" + brief(classname) + "), entity text line " +
                                std::to_string(field.line) + ": " + quoted(field.key) + " " + quoted(field.value)};
      addFieldReferences(field, worldspawn, link, references);
    }
  }
  return references;
}
