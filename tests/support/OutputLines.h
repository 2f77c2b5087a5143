#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// A program's output as lines without their line breaks, empty ones left out.
inline std::vector<std::string> outputLines(std::string_view out) {
  std::vector<std::string> lines;
  while (!out.empty()) {
    const std::size_t end = std::min(out.find('\n'), out.size());
    if (end > 0) lines.emplace_back(out.substr(0, end));
    out.remove_prefix(std::min(end + 1, out.size()));
  }
  return lines;
}
