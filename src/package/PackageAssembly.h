#pragma once

#include "log/P1.h"
#include "package/BuildRequest.h"
#include "package/FileSystem.h"
#include "package/ZipArchiver.h"

// Adds the three staged files, then the request's extra entries, to the work
// name's package and logs the component's result.
// Throws FileError when a step fails.
void assemblePackage(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, P1& log);
