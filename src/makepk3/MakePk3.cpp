#include "makepk3/MakePk3.h"

#include <exception>

#include "assets/Archives.h"
#include "assets/DiscoveryReport.h"
#include "assets/PackageNote.h"
#include "assets/SourceFolder.h"
#include "check/PackageReview.h"
#include "check/ReportText.h"
#include "io/FileError.h"
#include "log/LogSeparator.h"
#include "makepk3/PackageVerdict.h"
#include "package/BuildPaths.h"
#include "package/PackageBuild.h"

namespace {

// The package is checked as the game will read it, beside the game's own
// archives: the ones given, or those in the data folder.
PackageReview reviewBesideGameArchives(const std::string& package, const std::optional<std::string>& folder,
                                       const std::optional<std::vector<std::string>>& bases) {
  std::vector<std::string> archives;
  if (bases) {
    archives = *bases;
  } else if (folder) {
    try {
      archives = archivesIn(*folder);
    } catch (const FileError& error) {
      return {{}, std::string("Could not check the package: ") + error.what()};
    }
  }
  return reviewWrittenPackage(package, archives);
}

// What the log says of the package after its "Result:" line: the check's
// findings that the build has not told already, the notes, and the verdict.
struct PackageReport {
  std::string workName;
  bool arenaEmpty = false;
  std::optional<std::string> screenshotNote;
  Remedies remedies;
  // With the custom files: the check's view, and what the search told.
  bool checked = false;
  std::optional<std::string> folder{};
  std::optional<std::vector<std::string>> bases{};
  std::size_t missing = 0;

  std::vector<std::string> operator()(const std::string& package) const {
    std::vector<std::string> lines;
    PackageProblems problems{
        .filesFoundNowhere = missing, .dataFolder = folder.value_or(""), .arenaEmpty = arenaEmpty, .otherErrors = 0};
    if (checked) {
      const PackageReview review = reviewBesideGameArchives(package, folder, bases);
      for (const Finding& finding : review.findings) {
        if (toldAlready(finding)) continue;
        lines.push_back(findingLine(finding));
        if (finding.severity == Severity::Error) ++problems.otherErrors;
      }
      if (review.failure) lines.push_back(*review.failure);
    }
    if (screenshotNote) lines.push_back(*screenshotNote);
    if (auto verdict = packageVerdict(workName, problems, remedies)) lines.push_back(std::move(*verdict));
    return lines;
  }

  // Each file found nowhere has its "Missing:" line, and the verdict tells of an empty arena script.
  bool toldAlready(const Finding& finding) const {
    if (finding.entry != entryName(workName, Member::Map)) return false;
    return finding.code == "map-missing-file" || (finding.code == "map-no-arena" && arenaEmpty);
  }
};

std::optional<std::string> screenshotNote(const PackJob& job) {
  if (!job.screenshotChosenBeforeMap) return std::nullopt;
  return "Note: the screenshot \"" + job.request.SS_File + "\" was chosen before the map \"" + job.request.BSP_File +
         "\"; if it shows another map, choose this map's with \"Set\" beside \"Screenshot file:\".";
}

void findCustomFilesFor(const CustomFilesChoice& choice, PreparedBuild& prepared, PackageReport& report) {
  BuildRequest& request = prepared.request;
  const std::optional<std::string> folder = choice.dataFolder ? choice.dataFolder : sourceFolderOfMap(request.BSP_File);
  report.checked = true;
  report.folder = folder;
  report.bases = choice.bases;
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
  report.missing = step.missing;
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
  PackageReport report{.workName = job.request.Work_Name,
                       .arenaEmpty = isEmptyArenaScript(prepared.request.arenaScript),
                       .screenshotNote = screenshotNote(job),
                       .remedies = job.remedies};
  if (job.customFiles) findCustomFilesFor(*job.customFiles, prepared, report);
  prepared.request.reviewPackage = std::move(report);
  return prepared;
}

MakePk3Result runPreparedBuild(const PackJob& job, const PreparedBuild& prepared, FileSystem& files, PackageWriter& zip,
                               P1& log, const WorkWatch& watch) {
  const BuildRequest& request = prepared.request;
  MakePk3Result result{.outcome = runBuild(request, files, zip, log, watch), .note = std::nullopt};
  if (result.outcome.packaged() && !job.customFiles) {
    result.note = missingFilesNote(request.BSP_File, packagePath(request.App_Dir, request.Work_Name), request.Work_Name,
                                   job.remedies.packCustomFiles);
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
