#pragma once

#include <windows.h>

#include <string>

// The system's reason for an error code, worded as the same failure is on
// other systems where there is such a wording ("Permission denied").
std::string windowsReason(DWORD error);
// The same for the calling thread's last error.
std::string lastWindowsReason();

// Windows' own words for an error code (a Windows error or an HRESULT),
// without the full stop and line break it ends them with; empty when it has
// none.
std::string windowsWords(DWORD error);
