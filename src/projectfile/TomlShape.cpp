#include "TomlShape.h"

namespace {

// Walks the text as TOML's tokens lie, skipping strings and comments, where
// brackets and dots are only text.
class ShapeScan {
 public:
  explicit ShapeScan(std::string_view text) : text_(text) {}

  std::optional<TomlShapeProblem> run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        newLine();
      } else if (c == '#') {
        skipComment();
        continue;
      } else if (c == '"' || c == '\'') {
        skipString(c);
        continue;
      } else if (c == '[' || c == '{') {
        if (++depth_ > kDeepestProjectNesting)
          return problem("opens more than " + limit() + " tables or arrays inside one another");
      } else if (c == ']' || c == '}') {
        if (depth_ > 0) --depth_;
      } else if (c == '.') {
        if (++dots_ > kDeepestProjectNesting)
          return problem("joins more than " + limit() + " keys with dots on one line");
      }
      advance();
    }
    return std::nullopt;
  }

 private:
  static std::string limit() { return std::to_string(kDeepestProjectNesting); }

  TomlShapeProblem problem(std::string reason) const {
    return {line_, at_ - lineStart_ + 1, std::move(reason) + "; a project needs a few"};
  }

  void advance() { ++at_; }
  void newLine() {
    ++line_;
    lineStart_ = at_ + 1;
    dots_ = 0;
  }

  void skipComment() {
    while (at_ < text_.size() && text_[at_] != '\n') advance();
  }

  // A string of either quote, on one line or (tripled) on many; a basic
  // string's escapes are skipped whole, so an escaped quote does not end it.
  void skipString(char quote) {
    const std::string_view three = quote == '"' ? "\"\"\"" : "'''";
    const bool multiLine = text_.substr(at_, 3) == three;
    at_ += multiLine ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\\' && quote == '"' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') {
        at_ += 2;
        continue;
      }
      if (multiLine ? text_.substr(at_, 3) == three : c == quote) {
        at_ += multiLine ? 3 : 1;
        return;
      }
      if (c == '\n') {
        if (!multiLine) return;  // the reader says what is wrong
        newLine();
      }
      advance();
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
  std::size_t depth_ = 0;
  std::size_t dots_ = 0;
};

}  // namespace

std::optional<TomlShapeProblem> tomlShapeProblem(std::string_view text) {
  if (text.size() > kLargestProjectText) {
    return TomlShapeProblem{1, 1, "the text is larger than a project file can be (over 1 MiB)"};
  }
  return ShapeScan(text).run();
}
