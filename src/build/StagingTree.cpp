/*
 * Stages one work's files under the application folder: stagedPaths names the arena script,
 * levelshot and map under the output folder, and stageFiles fills them in that order. The arena
 * script is written from the request's text converted to Windows-1252, while the screenshot and
 * map are read whole from their sources and written to their targets, with their folders made
 * first. An arena already at the target stops staging before any copy. A missing source throws
 * after the earlier files are written.
 */
#include "build/StagingTree.h"

#include <stdexcept>

#include "build/Windows1252.h"
#include "project/PathText.h"

namespace {

const std::string kSeparator(1, kPathSeparator);
const std::string kOutputFolder = kSeparator + "output" + kSeparator;
const std::string kScriptsFolder = kOutputFolder + "scripts" + kSeparator;
// With '/' as the separator this comes to "/output/gfx/menus/levelshots/", so stagedPaths("/app",
// "dm1") gives "/app/output/gfx/menus/levelshots/dm1.jpg".
const std::string kLevelshotsFolder =
    kOutputFolder + "gfx" + kSeparator + "menus" + kSeparator + "levelshots" + kSeparator;
const std::string kMapsFolder = kOutputFolder + "maps" + kSeparator;

std::string folderOf(const std::string& path) {
  // A path with no separator comes back whole, since rfind then gives npos.
  return path.substr(0, path.rfind(kPathSeparator));
}

void writeStaged(FileSystem& files, const std::string& path, std::string_view bytes) {
  files.makeFolders(folderOf(path));
  files.writeAll(path, bytes);
}

bool stageArena(const BuildRequest& request, const std::string& target, FileSystem& files, P1& log) {
  // The old arena is removed only with deleteDuplicates set and only when the lookup gives the
  // work's own arena name; any other non-empty lookup result stops staging.
  if (request.deleteDuplicates && files.lookup(target) == request.Work_Name + ".arena") {
    log.Deb("Found duplicate, removing...");
    files.remove(target);
  } else if (!files.lookup(target).empty()) {
    log.Deb("Found duplicate: " + kOutputFolder + request.Work_Name + ".arena");
    return false;
  }
  log.Deb("Building arena file...");
  writeStaged(files, target, toWindows1252(request.arenaText));
  return true;
}

// How one copied input is named in the log and in the failure for a missing choice.
struct CopiedInput {
  const char* cachingName;
  const char* writingName;
  const char* missingChoice;
  const char* extension;
};

void stageCopy(const CopiedInput& input, const std::string& source, const std::string& target,
               const std::string& workName, FileSystem& files, P1& log) {
  if (source.empty()) throw std::runtime_error(std::string("no ") + input.missingChoice + " has been set");
  log.Deb(std::string("Caching ") + input.cachingName + " file...(" + std::to_string(files.length(source)) + "B)");
  const std::string cache = files.readAll(source);
  if (files.lookup(target) == workName + input.extension) {
    log.Deb("Removing duplicate...");
    files.remove(target);
  }
  log.Deb(std::string("Writting ") + input.writingName + " file from cache...");
  writeStaged(files, target, cache);
}

}  // namespace

StagedPaths stagedPaths(const std::string& appDir, const std::string& workName) {
  return {appDir + kScriptsFolder + workName + ".arena", appDir + kLevelshotsFolder + workName + ".jpg",
          appDir + kMapsFolder + workName + ".bsp"};
}

bool stageFiles(const BuildRequest& request, FileSystem& files, ScreenshotPreview& preview, P1& log) {
  const StagedPaths staged = stagedPaths(request.App_Dir, request.Work_Name);
  if (!stageArena(request, staged.arena, files, log)) return false;
  stageCopy({"ScreenShot", "screenshot", "screenshot", ".jpg"}, request.SS_File, staged.screenshot, request.Work_Name,
            files, log);
  preview.showPlaceholder();
  stageCopy({"BSP", "BSP", "BSP map", ".bsp"}, request.BSP_File, staged.map, request.Work_Name, files, log);
  return true;
}
