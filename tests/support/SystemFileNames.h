#pragma once

#include <cstddef>
#include <string>

// How file names go on each system.

// The longest file name the file system holding `folder` takes: in bytes on
// POSIX, in UTF-16 units on Windows.
std::size_t longestFileName(const std::string& folder);

// Whether a file name may be any bytes (POSIX), or must be text (Windows'
// names are UTF-16, which UTF-8 paths always turn into).
bool namesAreAnyBytes();

// What libzip adds to an archive's name for the temporary file it writes
// first: mkstemp's template on POSIX; on Windows, which has no mkstemp, a
// counter in eight hex digits.
std::string libzipTemporarySuffix();
