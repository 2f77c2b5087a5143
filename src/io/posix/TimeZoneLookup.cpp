#include "io/TimeZoneLookup.h"

#include <cstdlib>

void lookUpTimeZoneOnce() {
  // The leading colon names a zone file; glibc reads this one when TZ is unset.
  ::setenv("TZ", ":/etc/localtime", 0);
}
