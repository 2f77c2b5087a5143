#pragma once

#include <cstdint>
#include <functional>

#include "GameFolder.h"
#include "check/Finding.h"

// What a zip reader like the game's meets in the package: records it cannot
// read, names it cannot use. The entries the other checks read only in part
// (maps, levelshots) are inflated and their size and CRC checked here, side by
// side with the other packages; with `readEveryEntry`, every entry is. Needs the package's keys, so it runs before
// LayeredFiles takes them.
// `read` hears of the packed bytes inflated as they are.
void checkArchive(const FileSource& package, bool readEveryEntry, Findings& findings,
                  const std::function<void(std::uint64_t packed)>& read = {});
