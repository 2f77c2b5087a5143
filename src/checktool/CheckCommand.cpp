#include "CheckCommand.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <new>
#include <optional>

#include "check/PackageCheck.h"
#include "check/ReportPage.h"
#include "check/ReportText.h"
#include "cmdline/PrintLine.h"
#include "cmdline/TerminalProgress.h"
#include "io/FileError.h"

int runCheckCommand(const CheckOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  CheckReport report;
  // Reading every entry of gigabytes takes a while: a terminal sees how far it is.
  std::optional<TerminalProgress> progress;
  if (options.crc && errIsTerminal && !options.quiet) {
    progress.emplace(err);
    progress->startStep("Reading every entry...");
  }
  try {
    report = checkPackages(
        {.paths = options.paths,
         .bases = options.bases,
         .readEveryEntry = options.crc,
         .progress = progress ? [&](std::uint64_t done, std::uint64_t total) { progress->show(done, total); }
                              : std::function<void(std::uint64_t, std::uint64_t)>(),
         .describe = !options.html.empty()});
    if (progress) progress->wipe();
  } catch (const std::bad_alloc&) {
    err << "cratewright-check: there is not enough memory to check these packages\n";
    return 1;
  } catch (const std::exception& failure) {
    // A base that cannot be read says so; anything else is told the same way, never a crash.
    printLine(err, std::string("cratewright-check: ") + failure.what());
    return 1;
  }
  if (!options.html.empty()) {
    try {
      writeReportPage(options.html, reportPage(report));
    } catch (const FileError& failure) {
      printLine(err, std::string("cratewright-check: ") + failure.what());
      return 1;
    }
  }
  const auto fails = [&](const Finding& finding) { return finding.severity == Severity::Error || options.strict; };
  if (options.json) {
    writeReportJson(report, out);
  } else {
    // Quiet, only the failing findings are shown; otherwise the report's own, not a copy.
    std::vector<Finding> failing;
    if (options.quiet) std::copy_if(report.findings.begin(), report.findings.end(), std::back_inserter(failing), fails);
    for (const std::string& line : findingLines(options.quiet ? failing : report.findings)) printLine(out, line);
    if (!options.quiet) out << summaryLine(report) << '\n';
  }
  return std::any_of(report.findings.begin(), report.findings.end(), fails) ? 1 : 0;
}
