/*
 * Counts the cores in this process's affinity mask, or else the hardware's thread count (at least
 * one), capped at kMostThreads.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "work/SharedWork.h"

std::size_t usableThreads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const std::size_t usable = ::sched_getaffinity(0, sizeof cores, &cores) == 0
                                 ? static_cast<std::size_t>(CPU_COUNT(&cores))
                                 : std::max(1u, std::thread::hardware_concurrency());
  return std::min(usable, kMostThreads);
}
