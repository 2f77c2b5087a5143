/*
 * Runs asset discovery for one map and turns its findings into what a build needs: the entries to
 * pack, the count of files a base shows to be missing, the tagged lines to log, and any failure
 * line that stops the build.
 */
#include "CustomFiles.h"

#include <algorithm>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"

namespace {

// Without a base nothing shows a file found nowhere to be the game's own, so
// strict cannot let it pass: the line says how to show it.
std::string strictFailureLine(std::size_t missing, std::size_t unproven, std::size_t skipped) {
  // With 1 missing, 2 found nowhere and 0 left out, the line reads "Build failed: 3 files the map
  // uses are missing or found nowhere (--strict); give the game's files with --base PATH to tell
  // its own from the missing."
  const std::size_t count = missing + unproven + skipped;
  std::string what;
  for (const auto& [number, kind] :
       {std::pair{missing, "missing"}, std::pair{unproven, "found nowhere"}, std::pair{skipped, "left out"}}) {
    // Only kinds with a count above zero are named, joined by " or ".
    if (number > 0) what += (what.empty() ? "" : " or ") + std::string(kind);
  }
  std::string line = "Build failed: " + std::to_string(count) +
                     (count == 1 ? " file the map uses is " : " files the map uses are ") + what + " (--strict)";
  if (unproven > 0) line += "; give the game's files with --base PATH to tell its own from the missing";
  return line + ".";
}

// Under strict a file found nowhere or left out fails the build: its line is
// one of the failure's.
std::vector<TaggedLine> foundLines(const Discovery& found, bool why, bool strictFailure) {
  std::vector<TaggedLine> lines;
  const auto add = [&lines](LineTag tag, std::vector<std::string> texts) {
    for (std::string& text : texts) lines.push_back({tag, std::move(text)});
  };
  if (why) {
    for (const AssetEntry& entry : found.entries) add(LineTag::Note, whyLines(entry));
  }
  for (const std::string& warning : found.warnings) lines.push_back({LineTag::Warning, "Warning: " + warning});
  for (const GameGap& gap : found.gameGaps) lines.push_back({LineTag::Note, gameGapNote(gap)});
  // The same findings are warnings normally and errors under a strict failure, so a front end that
  // splits lines by tag shows them beside the failure.
  const LineTag wanting = strictFailure ? LineTag::Error : LineTag::Warning;
  for (const UnresolvedName& name : found.unresolved) lines.push_back({wanting, unresolvedLine(name)});
  for (const SkippedFile& file : found.skipped) {
    lines.push_back({wanting, skippedLine(file)});
    if (why) add(wanting, chainLines(file.why));
  }
  for (const std::string& error : found.errors) lines.push_back({LineTag::Error, "Error: " + error});
  return lines;
}

}  // namespace

CustomFiles findCustomFiles(const CustomFilesRequest& request) {
  const Discovery found = discoverAssets(
      {.map = request.map, .sourceFolder = request.sourceFolder, .bases = request.bases, .workName = request.workName});
  const auto& unresolved = found.unresolved;
  CustomFiles step;
  // An unresolved name counts as missing only when it cannot be the game's own; the rest are the
  // unproven ones passed to strictFailureLine.
  step.missing = static_cast<std::size_t>(
      std::count_if(unresolved.begin(), unresolved.end(), [](const UnresolvedName& name) { return !name.mayBeStock; }));
  const bool strictFailure = request.strict && (!unresolved.empty() || !found.skipped.empty());
  // Discovery errors take precedence over a strict failure: only one failure line is set.
  if (!found.errors.empty()) {
    step.failure = "Build failed: the map's custom files cannot be packed as they are.";
  } else if (strictFailure) {
    step.failure = strictFailureLine(step.missing, unresolved.size() - step.missing, found.skipped.size());
  }
  for (const AssetEntry& entry : found.entries) step.extras.push_back({entry.sourcePath, entry.archivePath});
  step.lines = foundLines(found, request.why, strictFailure);
  return step;
}
