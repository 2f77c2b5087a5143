/*
 * Prints what the custom-file search found, sending the lines that fail the build to err and the
 * rest to out unless quiet.
 */
#include "AssetsStep.h"

#include "assets/DiscoveryReport.h"
#include "cmdline/PrintLine.h"

void reportCustomFiles(const CustomFiles& step, const PackOptions& options, std::ostream& out, std::ostream& err) {
  const Discovery& found = step.found;
  if (!options.quiet) {
    if (options.why) {
      for (const AssetEntry& entry : found.entries) {
        for (const std::string& line : whyLines(entry)) printLine(out, line);
      }
    }
    for (const std::string& warning : step.warningLines()) printLine(out, warning);
  }
  // Under --strict a file found nowhere or left out is a failure, and is told where failures go.
  for (const UnresolvedName& name : found.unresolved) {
    if (step.strictFailure) {
      printLine(err, unresolvedLine(name));
    } else if (!options.quiet) {
      printLine(out, unresolvedLine(name));
    }
  }
  // Skipped files go to err under a strict failure, otherwise to out, and nowhere when quiet.
  std::ostream* skippedTo = step.strictFailure ? &err : options.quiet ? nullptr : &out;
  for (const SkippedFile& file : found.skipped) {
    if (skippedTo == nullptr) break;
    printLine(*skippedTo, skippedLine(file));
    if (options.why) {
      for (const std::string& line : chainLines(file.why)) printLine(*skippedTo, line);
    }
  }
  // Flushing out before the error lines keeps the report ahead of them when both streams share one
  // terminal.
  out.flush();
  for (const std::string& error : step.errorLines()) printLine(err, error);
}
