#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "PackOptions.h"
#include "package/BuildRequest.h"

// The --assets step: finds the custom files the map uses, prints the missing
// ones, the warnings and (with --why) each file's reasons on `out`, and returns
// the files to pack. Returns nothing when the build must not go on: files that
// cannot be packed as they are, or a missing file under --strict; the lines
// that say so go to `err`.
std::optional<std::vector<ExtraEntry>> findExtraEntries(const PackOptions& options, std::ostream& out,
                                                        std::ostream& err);
