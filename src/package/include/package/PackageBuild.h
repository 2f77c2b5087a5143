#pragma once

#include "io/FileSystem.h"
#include "log/BuildLog.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"
#include "work/WorkWatch.h"
#include "zip/PackageWriter.h"

// The "Make PK3" action: stages the three files, then packs them, logging each
// step. The line that ends a build without a package is returned, not logged:
// whoever runs the build tells it, as its error. The watch sees
// the packing move, and a stop it asks for ends the build at the next safe
// point, between files: every file then is whole, old or new, and the package
// is left as it was.
BuildOutcome runBuild(const BuildRequest& request, FileSystem& files, PackageWriter& zip, BuildLog& log,
                      const WorkWatch& watch = {});
