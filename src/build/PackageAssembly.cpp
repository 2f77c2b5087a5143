/*
 * Places the build's package at the application folder's "PK3" subfolder under the work name,
 * creates that folder, and adds the staged map, screenshot and arena files to the archive one
 * after another at the requested compression level, logging each step and the archiver's result.
 */
#include "build/PackageAssembly.h"

#include <array>

#include "build/StagingTree.h"
#include "project/PathText.h"

namespace {

// Starts with the separator so it can be appended straight to the application folder.
const std::string kPackageFolder = std::string(1, kPathSeparator) + "PK3";

}  // namespace

std::string packagePath(const std::string& appDir, const std::string& workName) {
  // With "/" as separator, "/app" and "mymap" give "/app/PK3/mymap.pk3".
  return appDir + kPackageFolder + kPathSeparator + workName + ".pk3";
}

void assemblePackage(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, P1& log) {
  log.Deb("Creating PK3, Compression level " + std::to_string(request.level) + " ...");
  const StagedPaths staged = stagedPaths(request.App_Dir, request.Work_Name);
  const std::string package = packagePath(request.App_Dir, request.Work_Name);
  files.makeFolders(request.App_Dir + kPackageFolder);

  struct Addition {
    // A reference into `staged`, which outlives the loop that reads it.
    const std::string& source;
    const char* folderInArchive;
    const char* extension;
  };
  const std::array<Addition, 3> additions{{
      {staged.map, "maps/", ".bsp"},
      {staged.screenshot, "gfx/menus/levelshots/", ".jpg"},
      {staged.arena, "scripts/", ".arena"},
  }};
  for (const Addition& addition : additions) {
    log.Deb(std::string("Packing /") + addition.folderInArchive + request.Work_Name + addition.extension);
    // Each file goes into its folder inside the archive; a failure throws and leaves earlier
    // additions in the package.
    zip.AddToArchive(addition.source, package, true, addition.folderInArchive, request.level);
  }
  log.Deb("Result: " + zip.ResultText());
  log.Deb(request.Work_Name + ".pk3 Done.");
}
