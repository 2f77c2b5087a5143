#include "game/GameFolderCheck.h"

#include "check/PackageCheck.h"
#include "check/ReportText.h"
#include "io/FileError.h"

std::vector<std::string> gameFolderCheckLines(const std::string& dataFolder) {
  std::vector<std::string> lines{"Checking the game's folder \"" + dataFolder + "\"..."};
  try {
    const CheckReport report = checkPackages({.paths = {dataFolder}, .bases = {}, .readEveryEntry = false});
    for (const Finding& finding : report.findings) lines.push_back(findingLine(finding));
    lines.push_back(summaryLine(report));
  } catch (const FileError& failure) {
    lines.push_back("Could not check the game's folder: " + std::string(failure.what()) + ".");
  }
  return lines;
}
