#include "StagingTree.h"

#include <stdexcept>

#include "io/PathText.h"

namespace {

// The staged arena script as the log names it: in the staging folder, without
// its scripts folder ("/output/dm1.arena").
std::string arenaInLog(const std::string& workName) {
  return systemPath("/output/" + memberFileName(workName, Member::Arena));
}

std::optional<std::string> stageArena(const BuildRequest& request, FileSystem& files, BuildLog& log) {
  if (auto stop = arenaDuplicateStop(request, files)) return stop;
  const std::string target = stagedPath(request.App_Dir, request.Work_Name, Member::Arena);
  // Past the stop, a file found here is an exact-name duplicate we may replace.
  // It stays until its replacement is complete.
  if (!files.lookup(target).empty()) {
    log.line(LineTag::Step, request.deleteDuplicates
                                ? "Found duplicate, removing..."
                                : "Replacing the project's staged arena script: " + arenaInLog(request.Work_Name));
  }
  log.line(LineTag::Step, "Building arena file...");
  files.makeFolders(parentFolder(target));
  files.writeAll(target, request.arenaScript);
  // Composed text has no file time of its own: it takes the map's, so that the
  // same inputs give the same package.
  files.copyModifiedTime(stagingSource(request, Member::Map), target);
  return std::nullopt;
}

// How a copied input is named in the log.
struct CopiedInput {
  Member member;
  const char* cachingName;
  const char* writingName;
};

void stageCopy(const CopiedInput& input, const BuildRequest& request, FileSystem& files, BuildLog& log) {
  const std::string& source = stagingSource(request, input.member);
  log.line(LineTag::Step,
           std::string("Caching ") + input.cachingName + " file...(" + std::to_string(files.length(source)) + "B)");
  const std::string target = stagedPath(request.App_Dir, request.Work_Name, input.member);
  // The old copy stays until the new one is complete.
  if (files.lookup(target) == memberFileName(request.Work_Name, input.member)) {
    log.line(LineTag::Step, "Removing duplicate...");
  }
  log.line(LineTag::Step, std::string("Writting ") + input.writingName + " file from cache...");
  files.makeFolders(parentFolder(target));
  files.copyFile(source, target);
}

}  // namespace

std::optional<std::string> arenaDuplicateStop(const BuildRequest& request, const FileSystem& files) {
  const std::string found = files.lookup(stagedPath(request.App_Dir, request.Work_Name, Member::Arena));
  const bool replaceable = (request.deleteDuplicates || request.stagedArenaIsProjects) &&
                           found == memberFileName(request.Work_Name, Member::Arena);
  if (found.empty() || replaceable) return std::nullopt;
  return "Found duplicate: " + arenaInLog(request.Work_Name);
}

const std::string& stagingSource(const BuildRequest& request, Member member) {
  const auto chosen = [](const std::string& path, const char* what) -> const std::string& {
    if (path.empty()) throw std::runtime_error(std::string("no ") + what + " has been set");
    return path;
  };
  switch (member) {
    case Member::Screenshot:
      return chosen(request.SS_File, "screenshot");
    case Member::Map:
      return chosen(request.BSP_File, "BSP map");
    case Member::Arena:
      break;
  }
  throw std::logic_error("the arena script is written, not copied");
}

std::optional<std::string> stageFiles(const BuildRequest& request, FileSystem& files, BuildLog& log,
                                      const WorkWatch& watch, bool& screenshotStaged) {
  if (auto stop = stageArena(request, files, log)) return stop;
  watch.safePoint();
  stageCopy({Member::Screenshot, "ScreenShot", "screenshot"}, request, files, log);
  screenshotStaged = true;
  watch.safePoint();
  stageCopy({Member::Map, "BSP", "BSP"}, request, files, log);
  return std::nullopt;
}
