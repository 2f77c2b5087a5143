/*
 * Renders values for doctest's failure messages. shownBytes quotes and escapes a byte string,
 * shown picks it for std::string and doctest::toString for anything else, and the StringMaker
 * specializations build vectors, maps and optionals out of shown, so strings nested inside them
 * come out escaped as well.
 */
#pragma once

// How doctest shows the containers the tests compare, so that a failed check
// says what differed: bytes outside printable ASCII escaped, long ones cut short.
#include <doctest/doctest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline std::string shownBytes(std::string_view bytes) {
  constexpr std::size_t kShown = 200;
  std::string shown = "\"";
  for (const char c : bytes.substr(0, kShown)) {
    if (c == '"' || c == '\\') {
      shown += {'\\', c};
    } else if (c >= ' ' && c <= '~') {
      shown += c;
    } else {
      char escaped[5];
      // Five chars hold the backslash, x, two hex digits and the NUL; a newline becomes \x0a.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      shown += escaped;
    }
  }
  shown += '"';
  // A 250-byte string shows its first 200 bytes, then ... (250 bytes).
  if (bytes.size() > kShown) shown += "... (" + std::to_string(bytes.size()) + " bytes)";
  return shown;
}

template <class T>
std::string shown(const T& value) {
  return doctest::toString(value).c_str();
}

// A non-template overload, so a std::string argument picks this over the template above.
inline std::string shown(const std::string& bytes) {
  return shownBytes(bytes);
}

namespace doctest {

template <class T>
struct StringMaker<std::vector<T>> {
  static String convert(const std::vector<T>& values) {
    std::string text;
    for (const T& value : values) text += (text.empty() ? "" : ", ") + shown(value);
    return ("{" + text + "}").c_str();
  }
};

template <class Key, class Value>
struct StringMaker<std::map<Key, Value>> {
  static String convert(const std::map<Key, Value>& values) {
    std::string text;
    for (const auto& [key, value] : values) text += (text.empty() ? "" : ", ") + shown(key) + ": " + shown(value);
    return ("{" + text + "}").c_str();
  }
};

template <class T>
struct StringMaker<std::optional<T>> {
  static String convert(const std::optional<T>& value) { return value ? shown(*value).c_str() : "nullopt"; }
};

}  // namespace doctest
