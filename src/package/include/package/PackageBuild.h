#pragma once

#include "io/FileSystem.h"
#include "log/P1.h"
#include "work/WorkWatch.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"
#include "zip/PackageWriter.h"

// The "Make PK3" action: stages the three files, then packs them, logging each
// step. The line that ends a build without a package is returned, not logged:
// each front end shows it where its user looks for failures. The watch sees
// the packing move, and a stop it asks for ends the build at the next safe
// point, between files: every file then is whole, old or new, and the package
// is left as it was.
BuildOutcome runBuild(const BuildRequest& request, FileSystem& files, PackageWriter& zip, P1& log,
                      const WorkWatch& watch = {});
