/*
 * The highest ticked option wins: ticks on 3 and 7 give 7.
 */
#include "window/CompressionLevel.h"

int compressionLevel(const std::array<bool, 9>& optionTicked) {
  int level = 0;
  for (int option = 1; option <= 9; ++option) {
    if (optionTicked[option - 1]) level = option;
  }
  return level;
}
