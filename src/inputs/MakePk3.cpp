/*
 * Runs the window's build, first gathering the map's custom files when asked. They are looked for
 * only when sourceFolderOfMap finds the map's source folder. If that search fails, a separator and
 * the error lines are logged and the build never runs. Found extras and their report lines go into
 * the request handed to runBuild. When a package was made without the custom files, a note names
 * which of them it lacks.
 */
#include "inputs/MakePk3.h"

#include "assets/DiscoveryReport.h"
#include "assets/PackageNote.h"
#include "assets/SourceFolder.h"
#include "inputs/CustomFiles.h"
#include "log/LogSeparator.h"
#include "package/PackageBuild.h"
#include "package/BuildPaths.h"

// The request is taken by value so that the extras and their report can be written into it.
MakePk3Result makePk3(BuildRequest request, bool packCustomFiles, FileSystem& files, PackageWriter& zip, P1& log,
                      const WorkWatch& watch) {
  if (packCustomFiles) {
    if (const auto source = sourceFolderOfMap(request.BSP_File)) {
      CustomFiles step = findCustomFiles({.map = request.BSP_File,
                                          .sourceFolder = *source,
                                          .bases = std::nullopt,
                                          .strict = false,
                                          .workName = request.Work_Name});
      if (step.failure) {
        log.Deb(kLogSeparator);
        for (const std::string& line : step.errorLines()) log.Deb(line);
        return {.outcome = {BuildOutcome::Ending::Failed, *step.failure}, .note = std::nullopt};
      }
      request.extras = std::move(step.extras);
      request.extrasReport = step.warningLines();
      // Unresolved names and skipped files are added after the step's warnings, each as one report
      // line.
      for (const UnresolvedName& name : step.found.unresolved) request.extrasReport.push_back(unresolvedLine(name));
      for (const SkippedFile& file : step.found.skipped) request.extrasReport.push_back(skippedLine(file));
    } else {
      // Without a source folder the build still goes on, and its report says why no custom files
      // were packed.
      request.extrasReport = {"Custom files cannot be looked for: the map is not in a folder called maps."};
    }
  }
  MakePk3Result result{.outcome = runBuild(request, files, zip, log, watch), .note = std::nullopt};
  if (result.outcome.packaged() && !packCustomFiles) {
    result.note = missingFilesNote(request.BSP_File, packagePath(request.App_Dir, request.Work_Name));
  }
  return result;
}
