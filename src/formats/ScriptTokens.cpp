/*
 * Produces script words one at a time from a view of the text, keeping a read position, a line
 * count and at most one peeked word. next hands back a peeked word before reading on, so peek and
 * next can be mixed in any order.
 */
#include "ScriptTokens.h"

#include <utility>

#include "formats/BadInput.h"

namespace {

bool isSpace(char c) {
  // Every byte up to the space, control bytes included, separates words; bytes from 0x80 up are
  // cast unsigned and so belong to words.
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::optional<ScriptToken> ScriptTokens::next() {
  if (peeked_) return std::exchange(peeked_, std::nullopt);
  return read();
}

const ScriptToken* ScriptTokens::peek() {
  if (!peeked_) peeked_ = read();
  return peeked_ ? &*peeked_ : nullptr;
}

std::optional<ScriptToken> ScriptTokens::read() {
  const std::string_view text = text_;
  const auto countLines = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) line_ += text[i] == '\n' ? 1 : 0;
  };
  while (at_ < text.size()) {
    if (isSpace(text[at_])) {
      if (text[at_] == '\n') ++line_;
      ++at_;
    } else if (text.substr(at_, 2) == "//") {
      // Stops on the newline itself rather than past it, so the whitespace branch counts that
      // line.
      at_ = text.find('\n', at_);
      if (at_ == std::string_view::npos) at_ = text.size();
    } else if (text.substr(at_, 2) == "/*") {
      const std::size_t end = text.find("*/", at_ + 2);
      if (end == std::string_view::npos) {
        throw BadInput("line " + std::to_string(line_) + ": a comment is never closed");
      }
      // Newlines inside the comment are counted here, because the loop skips past them.
      countLines(at_, end);
      at_ = end + 2;
    } else if (text[at_] == '"') {
      const std::size_t end = text.find('"', at_ + 1);
      if (end == std::string_view::npos) {
        throw BadInput("line " + std::to_string(line_) + ": a quoted text is never closed");
      }
      // The token keeps the line of its opening quote; newlines inside the quotes are counted only
      // after it is built. An empty "" still gives a quoted token with empty text.
      ScriptToken token{std::string(text.substr(at_ + 1, end - at_ - 1)), line_, true};
      countLines(at_, end);
      at_ = end + 1;
      return token;
    } else {
      // A word ends only at whitespace, so "a//b" or "x{" stays one word; comments and quotes are
      // recognised only where a word starts.
      const std::size_t start = at_;
      while (at_ < text.size() && !isSpace(text[at_])) ++at_;
      return ScriptToken{std::string(text.substr(start, at_ - start)), line_, false};
    }
  }
  return std::nullopt;
}
