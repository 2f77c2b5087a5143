#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Replaces every occurrence of `from`, scanning once from the start; inserted
// text is not scanned again. Exact, case-sensitive comparison.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Replaces every occurrence of each pair's `from` by its `to` in one scan from
// the start: where several start at one place the earlier pair wins, and
// inserted text is never scanned again, so a value that holds another
// placeholder stays as it is. Exact, case-sensitive comparison.
std::string replaceEach(std::string_view text,
                        std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);
