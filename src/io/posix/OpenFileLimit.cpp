#include "io/OpenFileLimit.h"

#include <sys/resource.h>

void raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  // Failing leaves the limit as it was: the reads that run out say so.
  ::setrlimit(RLIMIT_NOFILE, &limit);
}
