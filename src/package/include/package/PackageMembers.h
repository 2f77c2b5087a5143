#pragma once

#include <array>
#include <string>
#include <string_view>

// The three files every package holds, in the order they are packed. Staging,
// packing and the dry run all read this one table.
enum class Member { Map, Screenshot, Arena };

struct MemberLayout {
  Member member;
  std::string_view stagingFolder;  // below the program folder, between separators
  std::string_view archiveFolder;  // inside the package
  std::string_view extension;
};

inline constexpr std::array<MemberLayout, 3> kPackageMembers{{
    {Member::Map, "/output/maps/", "maps/", ".bsp"},
    {Member::Screenshot, "/output/gfx/menus/levelshots/", "gfx/menus/levelshots/", ".jpg"},
    {Member::Arena, "/output/scripts/", "scripts/", ".arena"},
}};

const MemberLayout& layoutOf(Member member);

// Where the build stages a member, e.g. "<appDir>/output/maps/dm1.bsp".
std::string stagedPath(const std::string& appDir, const std::string& workName, Member member);
// The member's name inside the package, e.g. "maps/dm1.bsp".
std::string entryName(const std::string& workName, Member member);
// The staged file's name, e.g. "dm1.bsp".
std::string stagedFileName(const std::string& workName, Member member);

// The package of a work name, e.g. "<appDir>/PK3/dm1.pk3".
std::string packageFolder(const std::string& appDir);
std::string packagePath(const std::string& appDir, const std::string& workName);

// The lock a build of the work name holds from its first staged file to its package.
std::string buildLockPath(const std::string& appDir, const std::string& workName);
