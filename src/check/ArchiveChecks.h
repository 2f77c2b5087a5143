#pragma once

#include "GameFolder.h"
#include "check/Finding.h"

// What a zip reader like the game's meets in the package: records it cannot
// read, names it cannot use. With `readEveryEntry` each entry is inflated and
// its CRC checked too.
void checkArchive(const FileSource& package, bool readEveryEntry, Findings& findings);
