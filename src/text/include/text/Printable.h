#pragma once

#include <string>
#include <string_view>

// Text as a terminal or a log may show it without being steered by it: each
// control character (C0, DEL, C1), each character that reorders the text
// around it (bidirectional overrides and isolates) and each byte that is not
// part of well-formed UTF-8 is written as an escape ("\n", "\t", "\r",
// "\x1b", "\u202e"); the rest stays as it is. A line printed this way is one
// line, and says only what its text says.
std::string printable(std::string_view text);

// Text that is not UTF-8, for a document that must be: each byte outside a
// well-formed character is written "\xNN" and each "\" as "\\", so that two
// different byte strings never read the same. Valid UTF-8 is returned as it is.
std::string escapedBytes(std::string_view text);
