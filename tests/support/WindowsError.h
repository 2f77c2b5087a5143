#pragma once

#include <windows.h>

#include <string>

// Throws what failed with the system's message for the error code.
[[noreturn]] void throwWindowsError(DWORD code, const std::string& what);
