/*
 * Runs the package check on the game's data folder alone and returns its lines and report page: a
 * heading, one line per finding, then the summary. A FileError becomes the last line instead, and
 * the page is not set.
 */
#include "game/GameFolderCheck.h"

#include "check/PackageCheck.h"
#include "check/ReportPage.h"
#include "check/ReportText.h"
#include "io/FileError.h"

GameFolderCheck checkGameFolder(const std::string& dataFolder) {
  GameFolderCheck check{{"Checking the game's folder \"" + dataFolder + "\"..."}, {}};
  try {
    const CheckReport report =
        checkPackages({.paths = {dataFolder}, .bases = {}, .readEveryEntry = false, .describe = true});
    for (const Finding& finding : report.findings) check.lines.push_back(findingLine(finding));
    check.lines.push_back(summaryLine(report));
    check.page = reportPage(report);
  } catch (const FileError& failure) {
    check.lines.push_back("Could not check the game's folder: " + std::string(failure.what()) + ".");
  }
  return check;
}
