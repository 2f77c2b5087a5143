#pragma once

#include "GameFolder.h"
#include "check/Finding.h"

// What a zip reader like the game's meets in the package: records it cannot
// read, names it cannot use. With `readEveryEntry` each entry is inflated and
// its CRC checked too. Needs the package's keys, so it runs before
// LayeredFiles takes them.
void checkArchive(const FileSource& package, bool readEveryEntry, Findings& findings);
