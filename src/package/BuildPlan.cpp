/*
 * Plans a build without writing: it runs the same checks as a build, then lists each staged file
 * and each package entry with its size.
 */
#include "package/BuildPlan.h"

#include <exception>

#include "BuildChecks.h"
#include "StagingTree.h"
#include "package/BuildPaths.h"

std::variant<BuildPlan, std::string> planBuild(const BuildRequest& request, const FileSystem& files) {
  // A refusal or failure comes back as the line the build would log.
  if (auto ending = checkBeforeWriting(request, files)) return std::move(ending->line);
  if (const auto stop = arenaDuplicateStop(request, files)) return *stop;
  try {
    const auto sizeOf = [&](Member member) -> std::uint64_t {
      switch (member) {
        case Member::Arena:
          // The arena script is held in memory, so its size needs no file.
          return request.arenaScript.size();
        case Member::Screenshot:
        case Member::Map:
          return files.length(stagingSource(request, member));
      }
      return 0;
    };
    BuildPlan plan;
    plan.package = packagePath(request.App_Dir, request.Work_Name);
    // Staged files in staging order; package entries in kPackageMembers order, then the extras.
    for (const Member member : kStagingOrder) {
      plan.staged.push_back({stagedPath(request.App_Dir, request.Work_Name, member), sizeOf(member)});
    }
    for (const MemberLayout& layout : kPackageMembers) {
      plan.entries.push_back({entryName(request.Work_Name, layout.member), sizeOf(layout.member)});
    }
    for (const ExtraEntry& extra : request.extras) {
      plan.entries.push_back({extra.entryName, files.length(extra.source)});
    }
    return plan;
  } catch (const std::exception& failure) {
    // A file whose length cannot be read ends the plan with a "Build failed:" line.
    return buildFailedLine(failure);
  }
}
