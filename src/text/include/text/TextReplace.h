#pragma once

#include <string>
#include <string_view>

// Replaces every occurrence of `from`, scanning once from the start; inserted
// text is not scanned again. Exact, case-sensitive comparison.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
