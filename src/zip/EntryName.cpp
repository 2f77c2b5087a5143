/*
 * Folds an entry name for comparison: backslashes become slashes, ASCII capitals lower case, other
 * bytes untouched.
 */
#include "zip/EntryName.h"

std::string comparableEntryName(std::string_view name) {
  std::string comparable(name);
  for (char& character : comparable) {
    if (character == '\\') character = '/';
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return comparable;
}
