#include "PackageAssembly.h"

#include "io/PathText.h"
#include "package/BuildPaths.h"

bool assemblePackage(const BuildRequest& request, FileSystem& files, PackageWriter& zip, P1& log) {
  log.Deb("Creating PK3, Compression level " + std::to_string(request.level) + " ...");
  const std::string package = packagePath(request.App_Dir, request.Work_Name);
  files.makeFolders(packageFolder(request.App_Dir));
  for (const MemberLayout& layout : kPackageMembers) {
    log.Deb("Packing /" + entryName(request.Work_Name, layout.member));
    zip.AddToArchive(stagedPath(request.App_Dir, request.Work_Name, layout.member), package, true,
                     std::string(layout.archiveFolder), request.level);
  }
  for (const ExtraEntry& extra : request.extras) {
    log.Deb("Packing /" + extra.entryName);
    zip.AddToArchiveAs(extra.source, package, true, extra.entryName, request.level);
  }
  for (const std::string& line : request.extrasReport) log.Deb(line);
  // The step of its own that shows how far writing and reading back are.
  log.Deb("Writing /" + lastPathComponent(packageFolder(request.App_Dir)) + "/" + lastPathComponent(package) +
          " and reading it back...");
  zip.Finish();
  log.Deb("Result: " + zip.ResultText());
  if (!request.reviewPackage) return false;
  const WrittenPackageReview review = request.reviewPackage(package);
  for (const std::string& line : review.lines) log.Deb(line);
  return review.hasErrors;
}
