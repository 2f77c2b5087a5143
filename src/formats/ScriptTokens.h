#pragma once

#include <optional>
#include <string>
#include <string_view>

// A word of a text script (shader scripts, the map's entity text).
struct ScriptToken {
  std::string text;
  int line = 1;
  bool quoted = false;

  // An unquoted "{" or "}": quoting makes a brace a plain word.
  bool is(char brace) const { return !quoted && text.size() == 1 && text[0] == brace; }
};

// Splits the text the way the game reads it: words end at whitespace, "…"
// holds a word with spaces (no escapes), and "//" and "/* */" start comments
// where a word could start. One word at a time, so that a script of many
// tiny words costs no more than its own bytes.
class ScriptTokens {
 public:
  explicit ScriptTokens(std::string_view text) : text_(text) {}
  // The next word, or nothing at the end. Throws BadInput with the line of a
  // quote or comment that is never closed.
  std::optional<ScriptToken> next();
  // The next word without taking it: nothing at the end.
  const ScriptToken* peek();

 private:
  std::optional<ScriptToken> read();

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::optional<ScriptToken> peeked_;
};
