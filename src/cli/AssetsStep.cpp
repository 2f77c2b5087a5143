/*
 * Finds the map's custom files with discoverAssets and prints what was found. It then decides
 * whether the build goes on: it returns the files to pack as source and archive paths, or nullopt
 * once it has printed the reason to err. Any discovery error stops the build; under --strict, any
 * unresolved or skipped file stops it too. Lines normally go to out. They go to err when they
 * cause a strict failure, and nowhere under --quiet unless they fail.
 */
#include "AssetsStep.h"

#include <algorithm>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"

namespace {

// Without a base nothing shows a file found nowhere to be the game's own, so
// --strict cannot let it pass: the line says how to show it.
std::string strictFailureLine(std::ptrdiff_t missing, std::ptrdiff_t unproven, std::size_t skipped) {
  // For example, 2 missing, 1 found nowhere and 0 left out gives count 3 and "Build failed: 3
  // files the map uses are missing or found nowhere (--strict); give the game's files…".
  const auto count = missing + unproven + static_cast<std::ptrdiff_t>(skipped);
  std::string what;
  for (const auto& [number, kind] : {std::pair{missing, "missing"}, std::pair{unproven, "found nowhere"},
                                     std::pair{static_cast<std::ptrdiff_t>(skipped), "left out"}}) {
    if (number > 0) what += (what.empty() ? "" : " or ") + std::string(kind);
  }
  std::string line = "Build failed: " + std::to_string(count) +
                     (count == 1 ? " file the map uses is " : " files the map uses are ") + what + " (--strict)";
  if (unproven > 0) line += "; give the game's files with --base PATH to tell its own from the missing";
  return line + ".";
}

}  // namespace

std::optional<std::vector<ExtraEntry>> findExtraEntries(const PackOptions& options, std::ostream& out,
                                                        std::ostream& err) {
  const Discovery found = discoverAssets({.map = options.map,
                                          .sourceFolder = *options.assets,
                                          .bases = options.bases.empty() ? std::nullopt : std::optional(options.bases),
                                          .workName = *options.name});
  // A name that may be one of the game's own counts as unproven, not missing, and only unproven
  // names bring the --base hint into the failure line.
  const auto isMissing = [](const UnresolvedName& name) { return !name.mayBeStock; };
  const auto missing = std::count_if(found.unresolved.begin(), found.unresolved.end(), isMissing);
  const auto unproven = static_cast<std::ptrdiff_t>(found.unresolved.size()) - missing;
  const bool strictFailure = options.strict && (!found.unresolved.empty() || !found.skipped.empty());

  if (!options.quiet) {
    if (options.why) {
      for (const AssetEntry& entry : found.entries) {
        for (const std::string& line : whyLines(entry)) out << line << '\n';
      }
    }
    for (const std::string& warning : found.warnings) out << "Warning: " << warning << '\n';
  }
  // Under --strict a file found nowhere or left out is a failure, and is told where failures go.
  for (const UnresolvedName& name : found.unresolved) {
    if (strictFailure) {
      err << unresolvedLine(name) << '\n';
    } else if (!options.quiet) {
      out << unresolvedLine(name) << '\n';
    }
  }
  // Under --quiet without a strict failure there is no stream, and the loop stops at its first
  // file.
  std::ostream* skippedTo = strictFailure ? &err : options.quiet ? nullptr : &out;
  for (const SkippedFile& file : found.skipped) {
    if (skippedTo == nullptr) break;
    *skippedTo << skippedLine(file) << '\n';
    if (options.why) {
      for (const std::string& line : chainLines(file.why)) *skippedTo << line << '\n';
    }
  }
  // out is flushed before err is written, so that when both reach one terminal the findings appear
  // above the errors.
  out.flush();
  for (const std::string& error : found.errors) err << "Error: " << error << '\n';
  if (!found.errors.empty()) {
    err << "Build failed: the map's custom files cannot be packed as they are.\n";
    return std::nullopt;
  }
  // Checked after the errors, so a build with both shows only the errors' failure line.
  if (strictFailure) {
    err << strictFailureLine(missing, unproven, found.skipped.size()) << '\n';
    return std::nullopt;
  }

  std::vector<ExtraEntry> extras;
  for (const AssetEntry& entry : found.entries) extras.push_back({entry.sourcePath, entry.archivePath});
  return extras;
}
