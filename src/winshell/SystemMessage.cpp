/*
 * Uses the system's words for the code; if there are none, it gives its hex form, for example
 * "error 0x00000005".
 */
#include "SystemMessage.h"

#include <cstdio>

#include "io/WindowsReason.h"

std::string systemMessage(HRESULT code) {
  const std::string words = windowsWords(static_cast<DWORD>(code));
  if (!words.empty()) return words;
  char number[32];
  std::snprintf(number, sizeof number, "error 0x%08lX", static_cast<unsigned long>(code));
  return number;
}
