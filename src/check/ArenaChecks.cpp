#include <cstdint>
#include <unordered_map>

#include "SetChecks.h"
#include "formats/EntityText.h"
#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "text/NameKey.h"

namespace {

// Far more than the arena scripts of any package: the list of every map a
// game ships with runs to some KB. Past this, a package's scripts are not
// read, as their parse and the arenas they hold take many times their size.
constexpr std::uint64_t kMostArenaText = std::uint64_t{1} << 20;

// The arena scripts the game reads: "*.arena" and "arenas.txt" directly in the scripts folder.
bool isArenaScript(std::string_view key) {
  const MemberLayout& arena = layoutOf(Member::Arena);
  const std::string_view folder = arena.archiveFolder;
  if (!key.starts_with(folder) || key.find('/', folder.size()) != std::string::npos) return false;
  return key.ends_with(arena.extension) || key.substr(folder.size()) == "arenas.txt";
}

// The lines with an odd number of double quotes: the game's parser has no
// escapes, so the value runs on into the next line and the rest is misread.
std::vector<int> linesWithOddQuotes(std::string_view text) {
  std::vector<int> lines;
  int line = 1;
  bool odd = false;
  for (const char c : text) {
    if (c == '"') odd = !odd;
    if (c != '\n') continue;
    if (odd) lines.push_back(line);
    odd = false;
    ++line;
  }
  if (odd) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

bool mapExists(const CheckedFolder& folder, const std::string& map) {
  const std::string entry = std::string(layoutOf(Member::Map).archiveFolder) + map + ".bsp";
  return folder.packaged.find(entry) != nullptr || folder.base.find(entry) != nullptr;
}

// Reads one arena script into `arenas`, taking its size from `textLeft`
// (nothing for the base's, which is trusted); reports on it only when
// `report` (not the base's).
void readArenas(const CheckedFolder& folder, const HeldFile& script, bool report, std::uint64_t* textLeft,
                ArenasByMap& arenas, Findings& findings) {
  const std::string& package = script.source->path;
  const auto add = [&](const FindingCode& code, const std::string& why) {
    if (report) findings.add(code, package, script.name(), why);
  };
  if (textLeft != nullptr && script.record->size <= kMostArenaText) {
    if (script.record->size > *textLeft) {
      return add(codes::kArenaUnreadable, "with the arena scripts before it, its package's come to more than " +
                                              std::to_string(kMostArenaText) +
                                              " bytes, far more than any real package's, so it is not read");
    }
    *textLeft -= script.record->size;
  }
  std::string text;
  try {
    text = readHeld(script, kMostArenaText);
  } catch (const FileError& failure) {
    return add(codes::kArenaUnreadable, failure.reason());
  }
  text = text.substr(0, text.find('\0'));  // the game stops at a NUL
  if (const auto odd = linesWithOddQuotes(text); !odd.empty()) {
    return add(codes::kArenaQuotes,
               "odd number of double quotes on line " + joined(odd) + "; the game misreads the rest of the file");
  }
  std::vector<Entity> blocks;
  try {
    blocks = parseEntities(text);
  } catch (const std::exception& failure) {
    return add(codes::kArenaUnreadable, std::string("the game misreads it: ") + failure.what());
  }
  for (const Entity& block : blocks) {
    const int line = block.fields.empty() ? 1 : block.fields.front().line;
    const std::string map = block.value("map");
    if (map.empty()) {
      add(codes::kArenaNoMap, "the arena at line " + std::to_string(line) + " has no \"map\" key; the game ignores it");
      continue;
    }
    if (!mapExists(folder, map)) {
      add(codes::kArenaUnknownMap, "the arena at line " + std::to_string(line) + " names map \"" + map +
                                       "\", which no package here and no base holds");
    }
    arenas[nameKey(map)].push_back(
        {package, script.name(), line, !report, block.value("longname"), block.value("type")});
  }
}

}  // namespace

ArenasByMap checkArenas(const CheckedFolder& folder, Findings& findings) {
  ArenasByMap arenas;
  for (const HeldFile* script : winnersWhere(folder.base, isArenaScript)) {
    readArenas(folder, *script, false, nullptr, arenas, findings);
  }
  std::unordered_map<const FileSource*, std::uint64_t> textLeft;  // by package
  for (const HeldFile* script : winnersWhere(folder.packaged, isArenaScript)) {
    std::uint64_t& left = textLeft.try_emplace(script->source, kMostArenaText).first->second;
    readArenas(folder, *script, true, &left, arenas, findings);
  }

  for (const auto& [map, places] : arenas) {
    for (std::size_t later = 1; later < places.size(); ++later) {
      const ArenaPlace& first = places.front();
      const ArenaPlace& place = places[later];
      if (place.inBase) continue;
      findings.add(codes::kArenaDuplicate, place.package, place.entry,
                   "the arena at line " + std::to_string(place.line) + " is a second arena for map \"" + map +
                       "\" (first: " + first.package + ": " + first.entry + " line " + std::to_string(first.line) +
                       "); the game lists the map twice");
    }
  }
  return arenas;
}
