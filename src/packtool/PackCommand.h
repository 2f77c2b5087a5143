#pragma once

#include <ostream>

#include "PackOptions.h"
#include "io/FileSystem.h"

// Runs one build (or dry run) as the options say; returns the exit status:
// 0 packaged, 1 stopped or failed.
// With errIsTerminal (and not quiet), the running step's progress shows on err.
int runPackCommand(const PackOptions& options, FileSystem& files, std::ostream& out, std::ostream& err,
                   bool errIsTerminal = false);
