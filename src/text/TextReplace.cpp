/*
 * Rewrites text in one left-to-right pass. At each position the first pair, in list order, whose
 * key starts there is replaced and its key skipped; otherwise one byte is copied. replaceAll is
 * the single-pair case.
 */
#include "text/TextReplace.h"

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return replaceEach(text, {{from, to}});
}

std::string replaceEach(std::string_view text,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // An empty key never matches, so every step advances.
    const auto match = [&](const auto& pair) { return !pair.first.empty() && text.substr(at).starts_with(pair.first); };
    const auto* found = pairs.begin();
    while (found != pairs.end() && !match(*found)) ++found;
    if (found == pairs.end()) {
      result += text[at++];
    } else {
      result += found->second;
      at += found->first.size();
    }
  }
  return result;
}
