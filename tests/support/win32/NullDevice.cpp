/*
 * Names the Windows null device, which discards what is written.
 */
#include "support/NullDevice.h"

std::string nullDevice() {
  return "NUL";
}
