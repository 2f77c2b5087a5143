/*
 * Maps toml++ error descriptions to plain sentences by looking for fixed phrases, first match
 * winning, so the table check must come before the wider "cannot redefine existing".
 */
#include "TomlErrorWords.h"

#include <array>
#include <utility>

namespace {

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The last name the description quotes, e.g. level in "… existing integer 'level'".
std::string lastQuoted(std::string_view text) {
  const std::size_t end = text.rfind('\'');
  // The end == 0 case skips the search before it, where end - 1 would underflow; with no pair of
  // quotes the result is empty.
  const std::size_t begin = end == std::string_view::npos || end == 0 ? end : text.rfind('\'', end - 1);
  if (begin == std::string_view::npos || end == std::string_view::npos) return {};
  // e.g. "table 'build'": end is the last quote, begin the one before it, giving "build".
  return std::string(text.substr(begin + 1, end - begin - 1));
}

}  // namespace

std::string plainTomlError(std::string_view description) {
  // The line-end case is tested before the end-of-file one, since both descriptions begin "string:
  // ".
  if (has(description, "string: ") && has(description, "control characters")) {
    return "a text is not closed: the line ends before its closing quote";
  }
  if (has(description, "string: encountered end-of-file")) {
    return "a text is not closed: the file ends before its closing quote";
  }
  if (has(description, "expected '=', saw")) return "\"=\" is missing between a key and its value";
  if (has(description, "cannot redefine existing table")) {
    return "the table [" + lastQuoted(description) + "] is given twice";
  }
  if (has(description, "cannot redefine existing")) return "the key " + lastQuoted(description) + " is given twice";
  if (has(description, "unknown escape sequence")) {
    return "a text in double quotes holds " + lastQuoted(description) +
           ", which is no escape: write a backslash as \\\\, or put the text in single quotes";
  }
  if (has(description, "could not determine value type")) {
    return "a value is no number, no true or false, and no text in quotes";
  }
  if (has(description, "table header: expected ']'")) return "a table's name is not closed with \"]\"";
  if (has(description, "invalid utf-8")) return "the file is not UTF-8 text";
  // Any description not matched passes through unchanged.
  return std::string(description);
}
