#pragma once

#include <string>

// Throws std::runtime_error naming what failed, with Windows' own words for
// the calling thread's last error.
[[noreturn]] void failWithLastError(const std::string& what);
