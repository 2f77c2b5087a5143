#include "check/ReportText.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "ByteCount.h"
#include "text/Printable.h"
#include "text/TextReplace.h"
#include "text/Utf8.h"

namespace {

std::string_view severityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

}  // namespace

std::string findingLine(const Finding& finding) {
  std::string line = finding.package + ": ";
  if (!finding.entry.empty()) line += finding.entry + ": ";
  return line + std::string(severityName(finding.severity)) + ": " + finding.message;
}

std::vector<std::string> findingLines(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  // Per code, in the order the package's codes first came: how many were shown and how many not.
  std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> codes;
  const auto endPackage = [&](const std::string& package) {
    for (const auto& [code, counts] : codes) {
      if (counts.second > 0) {
        lines.push_back(package + ": \u2026 and " + std::to_string(counts.second) + " more " + code + " findings");
      }
    }
    codes.clear();
  };
  for (std::size_t k = 0; k < findings.size(); ++k) {
    const Finding& finding = findings[k];
    auto place = std::find_if(codes.begin(), codes.end(), [&](const auto& seen) { return seen.first == finding.code; });
    if (place == codes.end()) place = codes.insert(codes.end(), {finding.code, {0, 0}});
    auto& [shown, left] = place->second;
    if (shown < kLinesPerCode) {
      lines.push_back(findingLine(finding));
      ++shown;
    } else {
      ++left;
    }
    if (k + 1 == findings.size() || findings[k + 1].package != finding.package) endPackage(finding.package);
  }
  return lines;
}

std::string summaryLine(const CheckReport& report) {
  return "Checked " + counted(report.packages, "package") + ", " + counted(report.maps, "map") + ": " +
         counted(report.count(Severity::Error), "error") + ", " + counted(report.count(Severity::Warning), "warning") +
         ".";
}

void writeReportJson(const CheckReport& report, std::ostream& out) {
  out << "{\n";
  for (const auto& [key, value] : {std::pair{"packages", report.packages},
                                   {"maps", report.maps},
                                   {"errors", report.count(Severity::Error)},
                                   {"warnings", report.count(Severity::Warning)}}) {
    out << "  \"" << key << "\": " << value << ",\n";
  }
  // A finding at a time: a report of a hundred thousand findings is not
  // held twice over as one document.
  out << "  \"findings\": [";
  for (std::size_t k = 0; k < report.findings.size(); ++k) {
    const Finding& finding = report.findings[k];
    // Names and messages hold the archive's own bytes, which need not be
    // UTF-8: such a text is given escaped, and says so, so that two names
    // never read the same.
    nlohmann::ordered_json escaped = nlohmann::ordered_json::array();
    const auto text = [&](const char* key, const std::string& bytes) {
      if (!isValidUtf8(bytes)) escaped.push_back(key);
      return escapedBytes(bytes);
    };
    nlohmann::ordered_json object{
        {"severity", severityName(finding.severity)},
        {"code", finding.code},
        {"package", text("package", finding.package)},
        {"entry",
         finding.entry.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text("entry", finding.entry))},
        {"message", text("message", finding.message)}};
    if (!escaped.empty()) object["escaped"] = std::move(escaped);
    out << (k == 0 ? "\n    " : ",\n    ") << replaceAll(object.dump(2), "\n", "\n    ");
  }
  out << (report.findings.empty() ? "]\n}\n" : "\n  ]\n}\n");
}
