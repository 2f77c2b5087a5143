/*
 * Plans and performs copying a built package into the game's data folder. planInstall targets the
 * package's file name in that folder. It refuses when the folder is not a folder, or when a file
 * already there cannot be read as a zip or has no .bsp for the work name. A package that does hold
 * that map is marked as replaced. installPackage copies nothing for a refused plan and otherwise
 * copies through FileSystem, turning a FileError into a refusal line.
 */
#include "game/PackageInstall.h"

#include <algorithm>

#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"
#include "text/NameKey.h"
#include "zip/ZipLayout.h"

namespace {

std::string inQuotes(const std::string& text) {
  return '"' + text + '"';
}

std::string whereItWent(const InstallPlan& plan, const std::string& package) {
  return lastPathComponent(package) + " into " + inQuotes(parentFolder(plan.target)) +
         (plan.replaces ? ", replacing an earlier build of it" : "");
}

}  // namespace

InstallPlan planInstall(const std::string& package, const std::string& dataFolder, const std::string& workName) {
  InstallPlan plan;
  plan.target = joinedPath(dataFolder, lastPathComponent(package));
  if (!isFolder(dataFolder)) {
    plan.refusal = "Not installed: the game's data folder " + inQuotes(dataFolder) + " is not a folder.";
    return plan;
  }
  // Nothing at the target: the plan is allowed and replaces stays false.
  if (!pathExists(plan.target)) return plan;
  // Both this path and each record's name go through nameKey, so they are compared in the same
  // form.
  const std::string ownMap = nameKey(std::string(layoutOf(Member::Map).archiveFolder) + workName + ".bsp");
  const std::string remedy = ": move it out of the game's folder, or give the map another work name.";
  try {
    const ZipLayout layout = readZipLayout(plan.target);
    // One matching record is enough to count the file as an earlier build.
    plan.replaces = std::any_of(layout.records.begin(), layout.records.end(),
                                [&](const ZipRecord& record) { return nameKey(record.name) == ownMap; });
  } catch (const FileError& failure) {
    plan.refusal = "Not installed: " + inQuotes(plan.target) + " is there and is not a package that can be read (" +
                   failure.reason() + ")" + remedy;
    return plan;
  }
  if (!plan.replaces) {
    plan.refusal =
        "Not installed: " + inQuotes(plan.target) + " is another package, without maps/" + workName + ".bsp" + remedy;
  }
  return plan;
}

InstallOutcome installPackage(const InstallPlan& plan, const std::string& package, FileSystem& files) {
  // A refused plan copies nothing and returns its refusal as the line.
  if (plan.refusal) return {false, *plan.refusal};
  try {
    files.copyFile(package, plan.target);
  } catch (const FileError& failure) {
    return {false, "Not installed: " + std::string(failure.what()) + "."};
  }
  return {true, "Installed " + whereItWent(plan, package) + "."};
}

std::string wouldInstallLine(const InstallPlan& plan, const std::string& package) {
  return "Would install " + whereItWent(plan, package) + ".";
}
