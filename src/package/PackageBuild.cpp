#include "package/PackageBuild.h"

#include <exception>

#include "log/LogSeparator.h"
#include "package/PackageAssembly.h"
#include "package/StagingTree.h"
#include "package/WorkNameCheck.h"

BuildOutcome runBuild(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, P1& log) {
  using Ending = BuildOutcome::Ending;
  log.Deb(kLogSeparator);
  // The work name is typed by the user and becomes part of every path we write.
  if (auto refusal = workNameRefusal(request.Work_Name)) return {Ending::Stopped, std::move(*refusal)};
  BuildOutcome outcome;
  try {
    if (auto stop = stageFiles(request, files, log, outcome.screenshotStaged)) {
      outcome.ending = Ending::Stopped;
      outcome.line = std::move(*stop);
      return outcome;
    }
    assemblePackage(request, files, zip, log);
    outcome.ending = Ending::Packaged;
    outcome.line = request.Work_Name + ".pk3 Done.";
    log.Deb(outcome.line);
  } catch (const std::exception& failure) {
    outcome.ending = Ending::Failed;
    outcome.line = std::string("Build failed: ") + failure.what() + ".";
  }
  return outcome;
}
