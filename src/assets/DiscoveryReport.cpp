/*
 * Turns discovery results into report text. A reason reads "file line N: what". The other outputs
 * are lines for unresolved names, notes on the game's own gaps, lines for skipped files and the
 * reason lines under each entry. brief shortens long text for messages, and shownName escapes
 * bytes in skipped paths.
 */
#include "assets/DiscoveryReport.h"

#include <cstdio>

#include "text/NameKey.h"

namespace {

// Each byte that is not printable ASCII becomes \xHH; for example, byte 0xE9 is shown as "\xE9".
std::string shownName(const std::string& name) {
  std::string shown;
  for (const char byte : name) {
    const auto code = static_cast<unsigned char>(byte);
    if (isPrintableAscii(code)) {
      shown += byte;
      continue;
    }
    // Five bytes hold the four characters of \xHH plus the terminator.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
    shown += escaped;
  }
  return shown;
}

}  // namespace

std::string brief(std::string_view text) {
  constexpr std::size_t kLongest = 80;
  constexpr std::size_t kKept = 72;
  // Text of up to 80 bytes passes unchanged; longer text is cut at 72 bytes and gets an ellipsis.
  if (text.size() <= kLongest) return std::string(text);
  std::size_t cut = kKept;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return std::string(text.substr(0, cut)) + "…";
}

std::string describeReason(const ReasonLink& link) {
  // A line of 0 is left out; for example, {"maps/a.bsp", 0, "x"} gives "maps/a.bsp: x".
  return link.file + (link.line > 0 ? " line " + std::to_string(link.line) : "") + ": " + link.what;
}

std::string unresolvedLine(const UnresolvedName& name) {
  // mayBeStock softens the line, because with no base to search the name may still be the game's
  // own.
  return (name.mayBeStock ? "Not found (may be stock): " : "Missing: ") + name.name + " (" +
         describeReason(name.why.back()) + ")";
}

std::string gameGapText(const GameGap& gap) {
  std::string names;
  for (std::size_t index = 0; index < gap.names.size(); ++index) {
    // Joins the names as "a", "a and b", or "a, b and c".
    const bool last = index + 1 == gap.names.size();
    names += (index == 0 ? "" : last ? " and " : ", ") + gap.names[index];
  }
  return "the game's own shader \"" + gap.shader + "\" names " + names +
         ", which the game lacks too; the map shows what the game's own maps show";
}

std::string gameGapNote(const GameGap& gap) {
  return "Note: " + gameGapText(gap) + ".";
}

std::string skippedLine(const SkippedFile& file) {
  return "Left out: " + shownName(file.path) + ": " + file.reason;
}

std::vector<std::string> whyLines(const AssetEntry& entry) {
  // The archive path comes first, then each link of its reason, indented four spaces.
  std::vector<std::string> lines{entry.archivePath};
  for (std::string& line : chainLines(entry.why)) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> chainLines(const ReasonChain& why) {
  std::vector<std::string> lines;
  for (const ReasonLink& link : why) lines.push_back("    " + describeReason(link));
  return lines;
}
