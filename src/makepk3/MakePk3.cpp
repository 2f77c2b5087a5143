#include "makepk3/MakePk3.h"

#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CustomFiles.h"
#include "assets/Archives.h"
#include "assets/PackageNote.h"
#include "assets/SourceFolder.h"
#include "check/FindingCodes.h"
#include "check/PackageReview.h"
#include "check/ReportText.h"
#include "inputs/InputCheck.h"
#include "io/FileError.h"
#include "log/LogSeparator.h"
#include "makepk3/PackageVerdict.h"
#include "package/BuildPaths.h"
#include "package/BuildPlan.h"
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
  std::optional<std::string> folder;  // the data folder
  std::optional<std::vector<std::string>> bases;
  // Whether the map's custom files were looked for, and how many were found nowhere.
  bool customFiles = false;
  std::size_t missing = 0;

  WrittenPackageReview operator()(const std::string& package) const {
    WrittenPackageReview written;
    PackageProblems problems{
        .filesFoundNowhere = missing, .dataFolder = folder.value_or(""), .arenaEmpty = arenaEmpty, .otherErrors = 0};
    const PackageReview review = reviewBesideGameArchives(package, folder, bases);
    std::vector<Finding> untold;
    for (const Finding& finding : review.findings) {
      if (toldAlready(finding)) continue;
      untold.push_back(finding);
      if (finding.severity == Severity::Error) ++problems.otherErrors;
    }
    for (std::string& line : findingLines(untold)) written.lines.push_back({LineTag::Warning, std::move(line)});
    if (review.failure) written.lines.push_back({LineTag::Warning, *review.failure});
    if (screenshotNote) written.lines.push_back({LineTag::Note, *screenshotNote});
    if (auto verdict = packageVerdict(workName, problems, remedies)) {
      written.lines.push_back({LineTag::Warning, std::move(*verdict)});
    }
    written.hasErrors = problems.otherErrors > 0;
    return written;
  }

  // Each file found nowhere has its "Missing:" line, or, when the custom files
  // were not asked for, the note after the build; the verdict tells of an
  // empty arena script.
  bool toldAlready(const Finding& finding) const {
    if (finding.entry != entryName(workName, Member::Map)) return false;
    if (finding.code == codes::kMapMissingFile.name) return true;
    return (finding.code == codes::kMapFiles.name && !customFiles) ||
           (finding.code == codes::kMapNoArena.name && arenaEmpty);
  }
};

std::optional<std::string> screenshotNote(const PackJob& job) {
  if (!job.screenshotChosenBeforeMap) return std::nullopt;
  return "Note: the screenshot \"" + job.request.SS_File + "\" was chosen before the map \"" + job.request.BSP_File +
         "\"; if it shows another map, choose this map's with \"Set\" beside \"Screenshot file:\".";
}

// A job with its inputs chosen.
struct PreparedBuild {
  // Complete: the arena bytes, the custom files to pack with what the search
  // found wanting, and the package check beside the game's own archives.
  BuildRequest request;
  // The line that ends the build before it starts, after the search's lines.
  std::optional<std::string> failure;
};

void findCustomFilesFor(const CustomFilesChoice& choice, PreparedBuild& prepared, PackageReport& report) {
  BuildRequest& request = prepared.request;
  const std::optional<std::string> folder = choice.dataFolder ? choice.dataFolder : report.folder;
  report.customFiles = true;
  report.folder = folder;
  if (!folder) {
    request.extrasReport = {
        {LineTag::Warning, "Custom files cannot be looked for: the map is not in a folder called maps."}};
    return;
  }
  CustomFiles step = findCustomFiles({.map = request.BSP_File,
                                      .sourceFolder = *folder,
                                      .bases = report.bases,
                                      .strict = choice.strict,
                                      .why = choice.why,
                                      .workName = request.Work_Name});
  prepared.failure = std::move(step.failure);
  request.extras = std::move(step.extras);
  request.extrasReport = std::move(step.lines);
  report.missing = step.missing;
}

// The game shows no levelshot that is not a JPEG picture. One that cannot be
// read is left to the build, which says why.
std::optional<std::string> screenshotRefusal(const std::string& screenshot) {
  if (screenshot.empty()) return std::nullopt;
  const auto warning = checkInput(screenshot, Member::Screenshot);
  if (!warning || warning->unreadable) return std::nullopt;
  return "Build refused: the screenshot \"" + screenshot + "\" " + warning->reason + ".";
}

PreparedBuild prepareBuild(const PackJob& job, const FileSystem& files) {
  PreparedBuild prepared{.request = job.request, .failure = {}};
  if (job.request.Work_Name.empty() && !job.remedies.emptyWorkName.empty()) {
    prepared.failure = "Build refused: the work name \"\" is empty: " + job.remedies.emptyWorkName + ".";
    return prepared;
  }
  if ((prepared.failure = screenshotRefusal(job.request.SS_File))) return prepared;
  try {
    prepared.request.arenaScript = arenaBytes(job.arena, files);
  } catch (const std::exception& failure) {
    prepared.failure = buildFailedLine(failure);
    return prepared;
  }
  PackageReport report{.workName = job.request.Work_Name,
                       .arenaEmpty = isEmptyArenaScript(prepared.request.arenaScript),
                       .screenshotNote = screenshotNote(job),
                       .remedies = job.remedies,
                       .folder = sourceFolderOfMap(job.request.BSP_File),
                       .bases = job.bases};
  if (job.customFiles) findCustomFilesFor(*job.customFiles, prepared, report);
  prepared.request.reviewPackage = std::move(report);
  return prepared;
}

// What a build would stage and pack, each in the place of its step; what the
// search found wanting follows the entries, as it follows the "Packing" lines.
BuildOutcome logPlan(const BuildRequest& request, const FileSystem& files, BuildLog& log) {
  const auto plan = planBuild(request, files);
  if (const auto* stop = std::get_if<std::string>(&plan)) return {BuildOutcome::Ending::Stopped, *stop};
  const BuildPlan& planned = std::get<BuildPlan>(plan);
  const auto bytes = [](const BuildPlan::File& file) { return " (" + std::to_string(file.bytes) + " bytes)"; };
  for (const BuildPlan::File& file : planned.staged) log.line(LineTag::Step, "Would stage " + file.path + bytes(file));
  for (const BuildPlan::File& entry : planned.entries) {
    log.line(LineTag::Step, "Would pack " + entry.path + bytes(entry) + " into " + planned.package);
  }
  for (const TaggedLine& line : request.extrasReport) log.line(line);
  return {BuildOutcome::Ending::Packaged, {}};
}

}  // namespace

BuildOutcome makePk3(const PackJob& job, FileSystem& files, PackageWriter& zip, BuildLog& log, const WorkWatch& watch) {
  const PreparedBuild prepared = prepareBuild(job, files);
  const BuildRequest& request = prepared.request;
  if (prepared.failure) {
    if (!job.dryRun) log.line(LineTag::Step, kLogSeparator);
    for (const TaggedLine& line : request.extrasReport) log.line(line);
    log.line(LineTag::Error, *prepared.failure);
    return {BuildOutcome::Ending::Failed, *prepared.failure};
  }
  const BuildOutcome outcome = job.dryRun ? logPlan(request, files, log) : runBuild(request, files, zip, log, watch);
  if (!outcome.packaged()) {
    log.line(LineTag::Error, outcome.line);
  } else if (!job.customFiles && !job.dryRun) {
    const auto note = missingFilesNote(request.BSP_File, packagePath(request.App_Dir, request.Work_Name),
                                       request.Work_Name, job.remedies.packCustomFiles);
    if (note) log.line(LineTag::Note, *note);
  }
  return outcome;
}
