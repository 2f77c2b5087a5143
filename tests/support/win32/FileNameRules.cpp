/*
 * On Windows, file names never hold a backslash and ignore letter case.
 */
#include "support/FileNameRules.h"

bool fileNamesHoldBackslashes() {
  return false;
}

bool fileNamesDifferInCase() {
  return false;
}
