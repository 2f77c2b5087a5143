#include "formats/EntityText.h"

#include "ScriptTokens.h"
#include "formats/BadInput.h"
#include "text/NameKey.h"

std::string Entity::value(std::string_view key) const {
  for (const Field& field : fields) {
    if (nameKey(field.key) == nameKey(key)) return field.value;
  }
  return {};
}

std::vector<Entity> parseEntities(std::string_view text) {
  const std::vector<ScriptToken> tokens = scriptTokens(text);
  const auto problem = [](const ScriptToken& token, const std::string& what) {
    return BadInput("line " + std::to_string(token.line) + ": " + what);
  };
  std::vector<Entity> entities;
  std::size_t at = 0;
  while (at < tokens.size()) {
    const ScriptToken& open = tokens[at++];
    if (!open.is('{')) throw problem(open, "expected '{' to open an entity, found \"" + open.text + "\"");
    Entity entity;
    for (;;) {
      if (at == tokens.size()) throw problem(open, "the entity opened here is never closed");
      const ScriptToken& key = tokens[at++];
      if (key.is('}')) break;
      if (key.is('{')) throw problem(key, "'{' inside an entity");
      if (at == tokens.size() || tokens[at].is('}') || tokens[at].is('{')) {
        throw problem(key, "the key \"" + key.text + "\" has no value");
      }
      entity.fields.push_back({key.text, tokens[at++].text, key.line});
    }
    entities.push_back(std::move(entity));
  }
  return entities;
}
