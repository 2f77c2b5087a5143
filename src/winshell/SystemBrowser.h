#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Opens the page on disk in the program the user's system opens web pages
// with; why it could not, in the system's words, or nothing.
std::optional<std::string> openInBrowser(HWND owner, const std::string& page);
