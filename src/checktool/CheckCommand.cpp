#include "CheckCommand.h"

#include <algorithm>

#include "check/PackageCheck.h"
#include "check/ReportText.h"
#include "io/FileError.h"

int runCheckCommand(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  CheckReport report;
  try {
    CheckRequest request{.packages = {}, .bases = options.bases, .readEveryEntry = options.crc};
    for (const std::string& path : options.paths) {
      const std::vector<std::string> packages = packagesAt(path);
      request.packages.insert(request.packages.end(), packages.begin(), packages.end());
    }
    report = checkPackages(request);
  } catch (const FileError& failure) {
    err << "cratewright-check: " << failure.what() << '\n';
    return 1;
  }
  const auto fails = [&](const Finding& finding) { return finding.severity == Severity::Error || options.strict; };
  if (options.json) {
    out << reportJson(report);
  } else {
    for (const Finding& finding : report.findings) {
      if (!options.quiet || fails(finding)) out << findingLine(finding) << '\n';
    }
    if (!options.quiet) out << summaryLine(report) << '\n';
  }
  return std::any_of(report.findings.begin(), report.findings.end(), fails) ? 1 : 0;
}
