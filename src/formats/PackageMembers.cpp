/*
 * Answers package-layout questions from the single kPackageMembers table: layoutOf finds a
 * member's row, and the name builders join that row's folder, the work name and the row's
 * extension.
 */
#include "formats/PackageMembers.h"

const MemberLayout& layoutOf(Member member) {
  for (const MemberLayout& layout : kPackageMembers) {
    if (layout.member == member) return layout;
  }
  return kPackageMembers.front();  // unreachable: every member has a row
}

// Needs the folder prefix, no further '/' after it, and the extension. For example "maps/x.bsp"
// passes and "maps/a/x.bsp" fails. The comparison is exact, so the key must use the table's letter
// case.
bool isMemberEntry(std::string_view key, Member member) {
  const MemberLayout& layout = layoutOf(member);
  return key.starts_with(layout.archiveFolder) && key.find('/', layout.archiveFolder.size()) == std::string::npos &&
         key.ends_with(layout.extension);
}

std::string memberFileName(const std::string& workName, Member member) {
  return workName + std::string(layoutOf(member).extension);
}

std::string entryName(const std::string& workName, Member member) {
  return std::string(layoutOf(member).archiveFolder) + memberFileName(workName, member);
}

std::string botFileName(const std::string& workName) {
  return std::string(layoutOf(Member::Map).archiveFolder) + workName + ".aas";
}
