#include "BuildChecks.h"

#include "PackageSizeCheck.h"
#include "StagingTree.h"
#include "WorkNameCheck.h"
#include "io/RegularFile.h"
#include "package/BuildPaths.h"

std::optional<BuildOutcome> checkBeforeWriting(const BuildRequest& request, const FileSystem& files) {
  using Ending = BuildOutcome::Ending;
  // The work name is typed by the user and becomes part of every path we write.
  if (auto refusal = workNameRefusal(request.App_Dir, request.Work_Name)) {
    return BuildOutcome{Ending::Stopped, std::move(*refusal)};
  }
  const std::string package = packagePath(request.App_Dir, request.Work_Name);
  if (const auto problem = replaceProblem(package)) {
    return BuildOutcome{Ending::Stopped, replaceRefusal(package, *problem)};
  }
  // Finding an unreadable input only when it is copied would leave the files staged before it behind.
  try {
    for (const Member member : kStagingOrder) {
      if (member != Member::Arena) files.length(stagingSource(request, member));
    }
  } catch (const std::exception& failure) {
    return BuildOutcome{Ending::Failed, buildFailedLine(failure)};
  }
  if (auto refusal = packageSizeRefusal(request, files)) return BuildOutcome{Ending::Stopped, std::move(*refusal)};
  return std::nullopt;
}

std::string replaceRefusal(const std::string& package, const std::string& problem) {
  return "Build refused: cannot replace the package \"" + package + "\": " + problem + ".";
}

std::string buildFailedLine(const std::exception& failure) {
  return std::string("Build failed: ") + failure.what() + ".";
}
