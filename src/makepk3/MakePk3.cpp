#include "makepk3/MakePk3.h"

#include <exception>

#include "assets/Archives.h"
#include "assets/DiscoveryReport.h"
#include "assets/PackageNote.h"
#include "assets/SourceFolder.h"
#include "check/PackageReview.h"
#include "io/FileError.h"
#include "log/LogSeparator.h"
#include "package/BuildPaths.h"
#include "package/PackageBuild.h"

namespace {

// The package is checked as the game will read it, beside the game's own
// archives: the ones given, or those in the data folder.
std::vector<std::string> reviewBesideGameArchives(const std::string& package, const std::optional<std::string>& folder,
                                                  const std::optional<std::vector<std::string>>& bases) {
  std::vector<std::string> archives;
  if (bases) {
    archives = *bases;
  } else if (folder) {
    try {
      archives = archivesIn(*folder);
    } catch (const FileError& error) {
      return {std::string("Could not check the package: ") + error.what()};
    }
  }
  return reviewWrittenPackage(package, archives);
}

void findCustomFilesFor(const CustomFilesChoice& choice, PreparedBuild& prepared) {
  BuildRequest& request = prepared.request;
  const std::optional<std::string> folder = choice.dataFolder ? choice.dataFolder : sourceFolderOfMap(request.BSP_File);
  request.reviewPackage = [folder, bases = choice.bases](const std::string& package) {
    return reviewBesideGameArchives(package, folder, bases);
  };
  if (!folder) {
    prepared.customFilesReport = {"Custom files cannot be looked for: the map is not in a folder called maps."};
    return;
  }
  CustomFiles step = findCustomFiles({.map = request.BSP_File,
                                      .sourceFolder = *folder,
                                      .bases = choice.bases,
                                      .strict = choice.strict,
                                      .workName = request.Work_Name});
  prepared.failure = step.failure;
  request.extras = step.extras;
  prepared.customFilesReport = step.warningLines();
  for (const UnresolvedName& name : step.found.unresolved) prepared.customFilesReport.push_back(unresolvedLine(name));
  for (const SkippedFile& file : step.found.skipped) prepared.customFilesReport.push_back(skippedLine(file));
  prepared.customFiles = std::move(step);
}

}  // namespace

PreparedBuild prepareBuild(const PackJob& job, const FileSystem& files) {
  PreparedBuild prepared{.request = job.request, .customFiles = {}, .customFilesReport = {}, .failure = {}};
  try {
    prepared.request.arenaScript = arenaBytes(job.arena, files);
  } catch (const std::exception& failure) {
    prepared.failure = std::string("Build failed: ") + failure.what() + ".";
    return prepared;
  }
  if (job.customFiles) findCustomFilesFor(*job.customFiles, prepared);
  return prepared;
}

MakePk3Result runPreparedBuild(const PackJob& job, const PreparedBuild& prepared, FileSystem& files,
                               PackageWriter& zip, P1& log, const WorkWatch& watch) {
  const BuildRequest& request = prepared.request;
  MakePk3Result result{.outcome = runBuild(request, files, zip, log, watch), .note = std::nullopt};
  if (result.outcome.packaged() && !job.customFiles) {
    result.note = missingFilesNote(request.BSP_File, packagePath(request.App_Dir, request.Work_Name),
                                   request.Work_Name, job.packCustomFilesHint);
  }
  return result;
}

MakePk3Result makePk3(const PackJob& job, FileSystem& files, PackageWriter& zip, P1& log, const WorkWatch& watch) {
  PreparedBuild prepared = prepareBuild(job, files);
  if (prepared.failure) {
    log.Deb(kLogSeparator);
    if (prepared.customFiles) {
      for (const std::string& line : prepared.customFiles->errorLines()) log.Deb(line);
    }
    return {.outcome = {BuildOutcome::Ending::Failed, *prepared.failure}, .note = std::nullopt};
  }
  prepared.request.extrasReport = std::move(prepared.customFilesReport);
  return runPreparedBuild(job, prepared, files, zip, log, watch);
}
