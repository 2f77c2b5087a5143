#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entity of the map's entity text: `{ "key" "value" … }`.
struct Entity {
  struct Field {
    std::string key;
    std::string value;
    int line = 1;
  };
  std::vector<Field> fields;

  // The value of the first field whose key matches without regard to case, or empty.
  std::string value(std::string_view key) const;
};

// Throws BadInput with the line of the first thing out of place.
std::vector<Entity> parseEntities(std::string_view text);
