/*
 * Writes the package: each staged member goes in under its archive folder, then each extra entry
 * under its own name, all at the request's level, before the zip is finished and its result
 * logged. A review callback, when set, reads the written package back; its lines go to the log and
 * its error flag is returned, otherwise false.
 */
#include "PackageAssembly.h"

#include "io/PathText.h"
#include "package/BuildPaths.h"

bool assemblePackage(const BuildRequest& request, FileSystem& files, PackageWriter& zip, BuildLog& log) {
  log.line(LineTag::Step, "Creating PK3, Compression level " + std::to_string(request.level) + " ...");
  const std::string package = packagePath(request.App_Dir, request.Work_Name);
  // The package folder must exist before the zip writes into it.
  files.makeFolders(packageFolder(request.App_Dir));
  for (const MemberLayout& layout : kPackageMembers) {
    log.line(LineTag::Step, "Packing /" + entryName(request.Work_Name, layout.member));
    zip.AddToArchive(stagedPath(request.App_Dir, request.Work_Name, layout.member), package, true,
                     std::string(layout.archiveFolder), request.level);
  }
  for (const ExtraEntry& extra : request.extras) {
    log.line(LineTag::Step, "Packing /" + extra.entryName);
    zip.AddToArchiveAs(extra.source, package, true, extra.entryName, request.level);
  }
  for (const TaggedLine& line : request.extrasReport) log.line(line);
  // The step of its own that shows how far writing and reading back are.
  log.line(LineTag::Step, "Writing " + packagePathInLog(request.Work_Name) + " and reading it back...");
  zip.Finish();
  log.line(LineTag::Note, "Result: " + zip.ResultText());
  if (!request.reviewPackage) return false;
  const WrittenPackageReview review = request.reviewPackage(package);
  for (const TaggedLine& line : review.lines) log.line(line);
  return review.hasErrors;
}
