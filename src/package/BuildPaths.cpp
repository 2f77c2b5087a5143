/*
 * Derives every path a build writes from the app folder and the work name: staged files and the
 * build lock under "output", packages under "PK3".
 */
#include "package/BuildPaths.h"

#include "io/PathText.h"

namespace {

std::string stagingFolder(const std::string& appDir) {
  return joinedPath(appDir, "output");
}

}  // namespace

std::string stagedPath(const std::string& appDir, const std::string& workName, Member member) {
  return joinedPath(stagingFolder(appDir), entryName(workName, member));
}

std::string packageFolder(const std::string& appDir) {
  return joinedPath(appDir, "PK3");
}

std::string packagePath(const std::string& appDir, const std::string& workName) {
  return joinedPath(packageFolder(appDir), workName + std::string(kPackageExtension));
}

// Relative to the app folder, for the log's lines.
std::string packagePathInLog(const std::string& workName) {
  return systemPath("/PK3/" + workName + std::string(kPackageExtension));
}

// One lock per work name, hidden by its leading dot, beside the staged files.
std::string buildLockPath(const std::string& appDir, const std::string& workName) {
  return joinedPath(stagingFolder(appDir), "." + workName + ".cratewright-lock");
}
