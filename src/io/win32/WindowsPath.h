#pragma once

#include <string>

// The path in UTF-16 for the system's wide calls (utf8Path converts back):
// past 248 characters, the shortest of their limits, made absolute and given
// the "\\?\" prefix, which lifts the limit.
std::wstring widePath(const std::string& path);
