#pragma once

#include <cstdint>

#include "GameFolder.h"
#include "check/Finding.h"

// Files a map package must never carry: code (package-code), configuration
// (package-config), and other programs' files (package-junk), with the total
// of bytes every player downloads for them. Returns that total.
std::uint64_t checkContents(const FileSource& package, Findings& findings);
