#pragma once

#include "log/P1.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"
#include "package/FileSystem.h"
#include "package/ZipArchiver.h"

// The "Make PK3" action: stages the three files, then packs them, logging each
// step. The line that ends a build without a package is returned, not logged:
// each front end shows it where its user looks for failures.
BuildOutcome runBuild(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, P1& log);
