#pragma once

// While TZ is unset, glibc looks at /etc/localtime again on every time
// conversion, and libzip converts the time of every entry of an archive it
// opens: a system call an entry, and one lock all threads wait on. Naming the
// same zone file once lets glibc keep what it read. A TZ the user set is kept.
// Call at the start of main, before any thread starts.
void lookUpTimeZoneOnce();
