#include "ScriptTokens.h"

#include "formats/BadInput.h"

namespace {

bool isSpace(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::vector<ScriptToken> scriptTokens(std::string_view text) {
  std::vector<ScriptToken> tokens;
  int line = 1;
  std::size_t at = 0;
  const auto countLines = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) line += text[i] == '\n' ? 1 : 0;
  };
  while (at < text.size()) {
    if (isSpace(text[at])) {
      if (text[at] == '\n') ++line;
      ++at;
    } else if (text.substr(at, 2) == "//") {
      at = text.find('\n', at);
      if (at == std::string_view::npos) at = text.size();
    } else if (text.substr(at, 2) == "/*") {
      const std::size_t end = text.find("*/", at + 2);
      if (end == std::string_view::npos) throw BadInput("line " + std::to_string(line) + ": a comment is never closed");
      countLines(at, end);
      at = end + 2;
    } else if (text[at] == '"') {
      const std::size_t end = text.find('"', at + 1);
      if (end == std::string_view::npos) {
        throw BadInput("line " + std::to_string(line) + ": a quoted text is never closed");
      }
      tokens.push_back({std::string(text.substr(at + 1, end - at - 1)), line, true});
      countLines(at, end);
      at = end + 1;
    } else {
      const std::size_t start = at;
      while (at < text.size() && !isSpace(text[at])) ++at;
      tokens.push_back({std::string(text.substr(start, at - start)), line, false});
    }
  }
  return tokens;
}
