#pragma once

#include <string>

// Opens and closes the start-up banner and opens the log of every build.
inline const std::string kLogSeparator(114, '-');
