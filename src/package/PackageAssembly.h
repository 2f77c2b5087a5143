#pragma once

#include "io/FileSystem.h"
#include "log/BuildLog.h"
#include "package/BuildRequest.h"
#include "zip/PackageWriter.h"

// Adds the three staged files, then the request's extra entries, to the work
// name's package, writes it and logs the component's result and the review of
// the package. Returns whether the review finds errors in it.
// Throws FileError when a step fails.
bool assemblePackage(const BuildRequest& request, FileSystem& files, PackageWriter& zip, BuildLog& log);
