/*
 * Converts between Windows FILETIME ticks and FileTime seconds and nanoseconds since 1970.
 */
#pragma once

#include <windows.h>

#include <cstdint>

#include "FileCalls.h"

// Windows counts time in tenths of microseconds since 1601-01-01 00:00 UTC.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
// The 11644473600 seconds from 1601 to 1970, in ticks.
inline constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;

inline FileTime fileTimeOf(FILETIME time) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) - kTicksFrom1601To1970;
  std::int64_t seconds = ticks / kTicksPerSecond;
  std::int64_t rest = ticks % kTicksPerSecond;
  // Division truncates toward zero, so times before 1970 are floored: -1 tick gives seconds -1 and
  // rest 9999999, that is 999999900 ns.
  if (rest < 0) {
    seconds -= 1;
    rest += kTicksPerSecond;
  }
  return {seconds, rest * 100};
}

inline FILETIME windowsTimeOf(FileTime time) {
  const auto ticks =
      static_cast<std::uint64_t>(time.seconds * kTicksPerSecond + time.nanoseconds / 100 + kTicksFrom1601To1970);
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}
