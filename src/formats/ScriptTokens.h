#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// where a word could start. Throws BadInput with the line of a quote or comment
// that is never closed.
std::vector<ScriptToken> scriptTokens(std::string_view text);
