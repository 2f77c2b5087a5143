#include "package/BuildPaths.h"

std::string stagedPath(const std::string& appDir, const std::string& workName, Member member) {
  return appDir + "/output/" + entryName(workName, member);
}

std::string packageFolder(const std::string& appDir) {
  return appDir + "/PK3";
}

std::string packagePath(const std::string& appDir, const std::string& workName) {
  return packageFolder(appDir) + "/" + workName + std::string(kPackageExtension);
}

std::string buildLockPath(const std::string& appDir, const std::string& workName) {
  return appDir + "/output/." + workName + ".cratewright-lock";
}
