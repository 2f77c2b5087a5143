#pragma once

#include <array>
#include <string>
#include <string_view>

// The three files every package holds, in the order they are packed, and where
// the game looks for them. Staging, packing, the dry run and the check all read
// this one table.
enum class Member { Map, Screenshot, Arena };

struct MemberLayout {
  Member member;
  std::string_view archiveFolder;  // inside the package
  std::string_view extension;
};

inline constexpr std::array<MemberLayout, 3> kPackageMembers{{
    {Member::Map, "maps/", ".bsp"},
    {Member::Screenshot, "gfx/menus/levelshots/", ".jpg"},
    {Member::Arena, "scripts/", ".arena"},
}};

// The extension of the packages the game loads.
inline constexpr std::string_view kPackageExtension = ".pk3";

const MemberLayout& layoutOf(Member member);

// Whether a name, as the game compares names (see nameKey), is a file of the
// member's kind where the game looks for one: "maps/x.bsp", not "maps/a/x.bsp".
bool isMemberEntry(std::string_view key, Member member);

// The member's name inside the package, e.g. "maps/dm1.bsp".
std::string entryName(const std::string& workName, Member member);
// The member's file name, e.g. "dm1.bsp".
std::string memberFileName(const std::string& workName, Member member);

// The bot navigation file the game loads beside a map, e.g. "maps/dm1.aas".
std::string botFileName(const std::string& workName);
