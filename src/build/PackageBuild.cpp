#include "build/PackageBuild.h"

#include <exception>

#include "build/PackageAssembly.h"
#include "build/StagingTree.h"
#include "build/WorkNameCheck.h"
#include "shell/LogSeparator.h"

void runBuild(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, ScreenshotPreview& preview, P1& log) {
  log.Deb(kLogSeparator);
  // The work name is typed by the user and becomes part of every path we write.
  if (const auto problem = workNameProblem(request.Work_Name)) {
    log.Deb("Build refused: the work name \"" + request.Work_Name + "\" " + *problem + ".");
    return;
  }
  try {
    if (stageFiles(request, files, preview, log)) assemblePackage(request, files, zip, log);
  } catch (const std::exception& failure) {
    log.Deb(std::string("Build failed: ") + failure.what() + ".");
  }
}
