/*
 * Runs one build: checks the request, takes the lock for this package, refuses if the package is
 * in use, removes a killed build's leftovers, stages the files and assembles the package. Every
 * exception becomes an outcome: a stop leaves the package as it was, lack of memory and other
 * exceptions end as Failed with a line to show. The lock object lives until the try block is left.
 */
#include "package/PackageBuild.h"

#include <chrono>
#include <exception>
#include <new>

#include "BuildChecks.h"
#include "PackageAssembly.h"
#include "StagingTree.h"
#include "io/BuildLock.h"
#include "io/PathText.h"
#include "io/RegularFile.h"
#include "io/TemporaryFile.h"
#include "log/LogSeparator.h"
#include "package/BuildPaths.h"

namespace {

// How long a build waits for another build of the same package to end.
constexpr std::chrono::milliseconds kLockPatience{2000};

// A build killed halfway leaves its temporary files behind; the next build of
// the same work name takes them away.
void removeLeftovers(const BuildRequest& request) {
  // Called only under the lock, so it cannot take away the temporary files of another build that
  // is still running.
  for (const MemberLayout& layout : kPackageMembers) {
    TemporaryFile::removeLeftovers(stagedPath(request.App_Dir, request.Work_Name, layout.member));
  }
  TemporaryFile::removeLeftovers(packagePath(request.App_Dir, request.Work_Name));
}

}  // namespace

BuildOutcome runBuild(const BuildRequest& request, FileSystem& files, PackageWriter& zip, BuildLog& log,
                      const WorkWatch& watch) {
  using Ending = BuildOutcome::Ending;
  log.line(LineTag::Step, kLogSeparator);
  // Checks that need no lock come first; a refusal returns before any folder is made.
  if (auto ending = checkBeforeWriting(request, files)) return std::move(*ending);
  BuildOutcome outcome;
  try {
    const std::string lockPath = buildLockPath(request.App_Dir, request.Work_Name);
    // The lock lives in its own folder, which must exist before the lock can be taken.
    files.makeFolders(parentFolder(lockPath));
    // Waits up to two seconds for another build of the same package; an empty result means that
    // build is still running.
    const auto lock = BuildLock::take(lockPath, kLockPatience);
    if (!lock) {
      return {Ending::Stopped, "Build stopped: another build of " + request.Work_Name +
                                   ".pk3 is running; try again when it has finished."};
    }
    // Under the lock: until then another build of this package may hold it.
    const std::string package = packagePath(request.App_Dir, request.Work_Name);
    if (const auto problem = inUseProblem(package)) return {Ending::Stopped, replaceRefusal(package, *problem)};
    removeLeftovers(request);
    // screenshotStaged is set through the reference as staging goes, so its value survives into
    // the outcome even when a later step throws.
    if (auto stop = stageFiles(request, files, log, watch, outcome.screenshotStaged)) {
      outcome.ending = Ending::Stopped;
      outcome.line = std::move(*stop);
      return outcome;
    }
    zip.watchWith(watch);
    outcome.packageHasErrors = assemblePackage(request, files, zip, log);
    outcome.ending = Ending::Packaged;
    outcome.line = request.Work_Name + ".pk3 Done.";
    log.line(LineTag::Note, outcome.line);
  } catch (const WorkStopped&) {
    // A WorkStopped ends the build as Stopped rather than Failed.
    outcome.ending = Ending::Stopped;
    outcome.line = "Build stopped before it was done: " + request.Work_Name + ".pk3 is left as it was.";
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so it must be caught before the general handler to
    // get its own plain line about memory.
    outcome.ending = Ending::Failed;
    outcome.line = "Build failed: there is not enough memory for it.";
  } catch (const std::exception& failure) {
    outcome.ending = Ending::Failed;
    outcome.line = buildFailedLine(failure);
  }
  return outcome;
}
