/*
 * Folds names so paths differing only in slash kind or ASCII case match.
 */
#include "text/NameKey.h"

std::string nameKey(std::string_view name) {
  std::string key(name);
  for (char& character : key) {
    if (character == '\\') character = '/';
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return key;
}
