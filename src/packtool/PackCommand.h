#pragma once

#include <ostream>
#include <stop_token>

#include "PackOptions.h"
#include "io/FileSystem.h"

// Runs one build (or dry run) as the options say; returns the exit status:
// 0 packaged, 1 stopped or failed. With errIsTerminal (and not quiet), the
// running step's progress shows on err. A stop asked through `interruption`
// ends the build at its next safe point.
int runPackCommand(const PackOptions& options, FileSystem& files, std::ostream& out, std::ostream& err,
                   bool errIsTerminal = false, std::stop_token interruption = {});
