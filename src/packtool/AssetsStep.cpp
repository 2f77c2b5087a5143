#include "AssetsStep.h"

#include "assets/DiscoveryReport.h"

void reportCustomFiles(const CustomFiles& step, const PackOptions& options, std::ostream& out, std::ostream& err) {
  const Discovery& found = step.found;
  if (!options.quiet) {
    if (options.why) {
      for (const AssetEntry& entry : found.entries) {
        for (const std::string& line : whyLines(entry)) out << line << '\n';
      }
    }
    for (const std::string& warning : step.warningLines()) out << warning << '\n';
  }
  // Under --strict a file found nowhere or left out is a failure, and is told where failures go.
  for (const UnresolvedName& name : found.unresolved) {
    if (step.strictFailure) {
      err << unresolvedLine(name) << '\n';
    } else if (!options.quiet) {
      out << unresolvedLine(name) << '\n';
    }
  }
  std::ostream* skippedTo = step.strictFailure ? &err : options.quiet ? nullptr : &out;
  for (const SkippedFile& file : found.skipped) {
    if (skippedTo == nullptr) break;
    *skippedTo << skippedLine(file) << '\n';
    if (options.why) {
      for (const std::string& line : chainLines(file.why)) *skippedTo << line << '\n';
    }
  }
  out.flush();
  for (const std::string& error : step.errorLines()) err << error << '\n';
}
