#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Windows takes every path in UTF-16; the program keeps them in UTF-8.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// The path for the system's wide calls: past 248 characters (the shortest of
// their limits) made absolute and given the "\\?\" prefix, which lifts the limit.
std::wstring widePath(const std::string& path);

// The system's reason for an error code, worded as the same failure is on
// other systems where there is such a wording ("Permission denied").
std::string windowsReason(DWORD error);
// The same for the calling thread's last error.
std::string lastWindowsReason();
