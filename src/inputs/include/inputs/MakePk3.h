#pragma once

#include <optional>
#include <string>

#include "io/FileSystem.h"
#include "log/P1.h"
#include "work/WorkWatch.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"
#include "zip/PackageWriter.h"

// The window's "Make PK3": the build, packing the map's custom files too when
// asked, found the way the command line's --assets finds them by default.
struct MakePk3Result {
  BuildOutcome outcome;
  // After a package without the custom files: which of them it lacks.
  std::optional<std::string> note;
};

MakePk3Result makePk3(BuildRequest request, bool packCustomFiles, FileSystem& files, PackageWriter& zip, P1& log,
                      const WorkWatch& watch = {});
