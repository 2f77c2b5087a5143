/*
 * Writes text with control characters escaped by printable, then a newline.
 */
#include "cmdline/PrintLine.h"

#include "text/Printable.h"

void printLine(std::ostream& out, std::string_view text) {
  out << printable(text) << '\n';
}
