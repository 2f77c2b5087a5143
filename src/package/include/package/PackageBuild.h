#pragma once

#include "io/FileSystem.h"
#include "log/P1.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"
#include "zip/PackageWriter.h"

// The "Make PK3" action: stages the three files, then packs them, logging each
// step. The line that ends a build without a package is returned, not logged:
// each front end shows it where its user looks for failures.
BuildOutcome runBuild(const BuildRequest& request, FileSystem& files, PackageWriter& zip, P1& log);
