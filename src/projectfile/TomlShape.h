#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a project's text may be before the TOML reader sees it. A project file
// holds a few paths and a short script; a much larger one was chosen by
// mistake and is not read into memory. The reader
// descends once per nested table, array or dotted key, and enough levels end
// the program; a project needs only a few, so the limits are checked first.
inline constexpr std::size_t kLargestProjectText = std::size_t{1} << 20;
inline constexpr std::size_t kDeepestProjectNesting = 32;

// Why a text is not read, and where: "line 3, column 70: …".
struct TomlShapeProblem {
  std::size_t line = 1;
  std::size_t column = 1;
  std::string reason;
};

// Nothing when the text is within the limits: no larger than
// kLargestProjectText, no more than kDeepestProjectNesting arrays and inline
// tables open at once, and no line whose keys hold more dots than that.
std::optional<TomlShapeProblem> tomlShapeProblem(std::string_view text);
