#pragma once

#include <ostream>
#include <string_view>

// Writes text as one line: names and reasons from packages, projects and the
// system are shown with their control characters escaped (see printable), so
// that no line can move the cursor, clear the screen or pass for another.
void printLine(std::ostream& out, std::string_view text);
