/*
 * Counts the bits set in the process affinity mask, one per usable core; an unreadable or empty
 * mask falls back to the hardware's count, at least one, all capped at kMostThreads.
 */
#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "work/SharedWork.h"

std::size_t usableThreads() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  const std::size_t usable = ::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0
                                 ? static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)))
                                 : std::max(1u, std::thread::hardware_concurrency());
  return std::min(usable, kMostThreads);
}
