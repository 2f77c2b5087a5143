/*
 * On POSIX, names may hold backslashes and tell case apart.
 */
#include "support/FileNameRules.h"

bool fileNamesHoldBackslashes() {
  return true;
}

bool fileNamesDifferInCase() {
  return true;
}
