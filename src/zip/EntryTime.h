#pragma once

#include <cstdint>
#include <ctime>

// The time an entry is stamped with: SOURCE_DATE_EPOCH when it is set, as
// reproducible-build tools expect, otherwise the file's own modification time.
// Throws std::runtime_error when SOURCE_DATE_EPOCH is set but is not a count of
// seconds: a build meant to be reproducible must not quietly become one that is not.
std::time_t entryTime(std::time_t fileModified);

// An entry's time as the zip format's MS-DOS fields. Taken in UTC, so the bytes
// do not depend on the time zone of the machine that packs; clamped to the years
// the fields hold (1980 to 2107), with the format's two-second steps.
struct DosTime {
  std::uint16_t time = 0;
  std::uint16_t date = 0;
};
DosTime dosTimeOf(std::time_t time);
