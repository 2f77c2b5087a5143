#pragma once

#include <optional>
#include <string>
#include <vector>

#include "makepk3/CustomFiles.h"
#include "makepk3/PackJob.h"
#include "io/FileSystem.h"
#include "log/P1.h"
#include "package/BuildOutcome.h"
#include "package/BuildRequest.h"
#include "work/WorkWatch.h"
#include "zip/PackageWriter.h"

// What a window shows at once when it is asked to close during a build,
// before the build stops at its next safe point.
inline constexpr char kStoppingTheBuild[] = "Stopping the build…";

// A job with its inputs chosen: what both front ends build from.
struct PreparedBuild {
  // Complete: the arena bytes, the custom files to pack and, with custom
  // files, the package check beside the game's own archives.
  BuildRequest request;
  std::optional<CustomFiles> customFiles;  // what the search found, when it ran
  // What the search found wanting, one line each, for a log that shows them
  // after the "Packing" lines; or why no search could run.
  std::vector<std::string> customFilesReport;
  // The line that ends the build before it starts; the search's errorLines()
  // come before it.
  std::optional<std::string> failure;
};

PreparedBuild prepareBuild(const PackJob& job, const FileSystem& files);

struct MakePk3Result {
  BuildOutcome outcome;
  // After a package without the custom files: which of them it lacks.
  std::optional<std::string> note;
};

// Runs a prepared build that has no failure.
MakePk3Result runPreparedBuild(const PackJob& job, const PreparedBuild& prepared, FileSystem& files,
                               PackageWriter& zip, P1& log, const WorkWatch& watch = {});

// Prepares and runs, logging whatever the search found wanting as the build's
// own lines: the window's "Make PK3".
MakePk3Result makePk3(const PackJob& job, FileSystem& files, PackageWriter& zip, P1& log,
                      const WorkWatch& watch = {});
