#pragma once

#include <windows.h>

#include <string>

// The path in UTF-16 for the system's wide calls (utf8Path converts back):
// past 248 characters, the shortest of their limits, made absolute and given
// the "\\?\" prefix, which lifts the limit.
std::wstring widePath(const std::string& path);

// The system's reason for an error code, worded as the same failure is on
// other systems where there is such a wording ("Permission denied").
std::string windowsReason(DWORD error);
// The same for the calling thread's last error.
std::string lastWindowsReason();
