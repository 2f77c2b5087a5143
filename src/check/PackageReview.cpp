#include "check/PackageReview.h"

#include <exception>

#include "check/PackageCheck.h"
#include "check/ReportText.h"

std::vector<std::string> reviewWrittenPackage(const std::string& package, const std::vector<std::string>& bases) {
  std::vector<std::string> lines;
  try {
    for (const Finding& finding : checkPackages({{package}, bases, false}).findings) {
      lines.push_back(findingLine(finding));
    }
  } catch (const std::exception& failure) {
    lines.push_back(std::string("Could not check the package: ") + failure.what());
  }
  return lines;
}
