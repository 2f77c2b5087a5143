#pragma once

#include <ostream>

#include "PackOptions.h"
#include "io/FileSystem.h"

// Runs one build (or dry run) as the options say; returns the exit status:
// 0 packaged, 1 stopped or failed.
int runPackCommand(const PackOptions& options, FileSystem& files, std::ostream& out, std::ostream& err);
