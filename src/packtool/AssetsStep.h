#pragma once

#include <ostream>

#include "PackOptions.h"
#include "makepk3/CustomFiles.h"

// What the search for the map's custom files found: the missing ones, the
// warnings and (with --why) each file's reasons on `out`; the lines that stop
// the build (files that cannot be packed as they are, or a missing file under
// --strict) go to `err`, where failures go.
void reportCustomFiles(const CustomFiles& step, const PackOptions& options, std::ostream& out, std::ostream& err);
