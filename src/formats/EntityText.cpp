/*
 * Parses entity text into entities, each a brace-enclosed run of key and value tokens, and looks
 * up a value by key.
 */
#include "formats/EntityText.h"

#include "ScriptTokens.h"
#include "formats/BadInput.h"
#include "text/NameKey.h"

std::string Entity::value(std::string_view key) const {
  for (const Field& field : fields) {
    // Keys are compared through nameKey. When a key repeats, the first match wins. A key that is
    // absent gives an empty string.
    if (nameKey(field.key) == nameKey(key)) return field.value;
  }
  return {};
}

std::vector<Entity> parseEntities(std::string_view text) {
  ScriptTokens tokens(text);
  const auto problem = [](const ScriptToken& token, const std::string& what) {
    return BadInput("line " + std::to_string(token.line) + ": " + what);
  };
  std::vector<Entity> entities;
  while (const std::optional<ScriptToken> open = tokens.next()) {
    if (!open->is('{')) throw problem(*open, "expected '{' to open an entity, found \"" + open->text + "\"");
    Entity entity;
    for (;;) {
      std::optional<ScriptToken> key = tokens.next();
      if (!key) throw problem(*open, "the entity opened here is never closed");
      if (key->is('}')) break;
      if (key->is('{')) throw problem(*key, "'{' inside an entity");
      const ScriptToken* value = tokens.peek();
      // The value is only peeked here, so a missing one, at the end of the text or at a brace, is
      // reported on the key's line.
      if (value == nullptr || value->is('}') || value->is('{')) {
        throw problem(*key, "the key \"" + key->text + "\" has no value");
      }
      entity.fields.push_back({std::move(key->text), std::move(tokens.next()->text), key->line});
    }
    entities.push_back(std::move(entity));
  }
  return entities;
}
