#pragma once

#include <string>
#include <string_view>

// One argument of a Windows command line, written so that the C runtime's
// split reads it back whole: quoted when it holds a space, a tab or a quote
// (or is empty), a quote escaped with a backslash, and the backslashes before
// a quote doubled. UTF-8 in and out: the characters it looks at are ASCII.
std::string quotedCommandLineArgument(std::string_view argument);
