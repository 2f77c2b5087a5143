#include "io/TimeZoneLookup.h"

// Windows' C runtime keeps the time zone it read once: no lookup to save.
void lookUpTimeZoneOnce() {}
