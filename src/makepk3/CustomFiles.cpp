#include "makepk3/CustomFiles.h"

#include <algorithm>

#include "assets/DiscoveryReport.h"

namespace {

// Without a base nothing shows a file found nowhere to be the game's own, so
// strict cannot let it pass: the line says how to show it.
std::string strictFailureLine(std::size_t missing, std::size_t unproven, std::size_t skipped) {
  const std::size_t count = missing + unproven + skipped;
  std::string what;
  for (const auto& [number, kind] :
       {std::pair{missing, "missing"}, std::pair{unproven, "found nowhere"}, std::pair{skipped, "left out"}}) {
    if (number > 0) what += (what.empty() ? "" : " or ") + std::string(kind);
  }
  std::string line = "Build failed: " + std::to_string(count) +
                     (count == 1 ? " file the map uses is " : " files the map uses are ") + what + " (--strict)";
  if (unproven > 0) line += "; give the game's files with --base PATH to tell its own from the missing";
  return line + ".";
}

}  // namespace

std::vector<std::string> CustomFiles::warningLines() const {
  std::vector<std::string> lines;
  for (const std::string& warning : found.warnings) lines.push_back("Warning: " + warning);
  for (const GameGap& gap : found.gameGaps) lines.push_back(gameGapNote(gap));
  return lines;
}

std::vector<std::string> CustomFiles::errorLines() const {
  std::vector<std::string> lines;
  for (const std::string& error : found.errors) lines.push_back("Error: " + error);
  return lines;
}

CustomFiles findCustomFiles(const CustomFilesRequest& request) {
  CustomFiles step;
  step.found = discoverAssets(
      {.map = request.map, .sourceFolder = request.sourceFolder, .bases = request.bases, .workName = request.workName});
  const auto& unresolved = step.found.unresolved;
  step.missing = static_cast<std::size_t>(
      std::count_if(unresolved.begin(), unresolved.end(), [](const UnresolvedName& name) { return !name.mayBeStock; }));
  step.unproven = unresolved.size() - step.missing;
  step.strictFailure = request.strict && (!unresolved.empty() || !step.found.skipped.empty());
  if (!step.found.errors.empty()) {
    step.failure = "Build failed: the map's custom files cannot be packed as they are.";
  } else if (step.strictFailure) {
    step.failure = strictFailureLine(step.missing, step.unproven, step.found.skipped.size());
  }
  for (const AssetEntry& entry : step.found.entries) step.extras.push_back({entry.sourcePath, entry.archivePath});
  return step;
}
