/*
 * Derives every path and name for one build from the app folder, the work name and each member's
 * row in kPackageMembers. With app folder "/a" and work name "dm1", the package is
 * "/a/PK3/dm1.pk3" and the lock "/a/output/.dm1.cratewright-lock".
 */
#include "package/PackageMembers.h"

const MemberLayout& layoutOf(Member member) {
  for (const MemberLayout& layout : kPackageMembers) {
    if (layout.member == member) return layout;
  }
  return kPackageMembers.front();  // unreachable: every member has a row
}

std::string stagedFileName(const std::string& workName, Member member) {
  // The work name plus the member's extension; entryName puts the archive folder in front of it.
  return workName + std::string(layoutOf(member).extension);
}

std::string stagedPath(const std::string& appDir, const std::string& workName, Member member) {
  return appDir + std::string(layoutOf(member).stagingFolder) + stagedFileName(workName, member);
}

std::string entryName(const std::string& workName, Member member) {
  return std::string(layoutOf(member).archiveFolder) + stagedFileName(workName, member);
}

std::string packageFolder(const std::string& appDir) {
  return appDir + "/PK3";
}

std::string packagePath(const std::string& appDir, const std::string& workName) {
  return packageFolder(appDir) + "/" + workName + ".pk3";
}

std::string buildLockPath(const std::string& appDir, const std::string& workName) {
  return appDir + "/output/." + workName + ".cratewright-lock";
}
