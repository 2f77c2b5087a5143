#include "check/ReportText.h"

#include <nlohmann/json.hpp>

namespace {

std::string_view severityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string findingLine(const Finding& finding) {
  std::string line = finding.package + ": ";
  if (!finding.entry.empty()) line += finding.entry + ": ";
  return line + std::string(severityName(finding.severity)) + ": " + finding.message;
}

std::string summaryLine(const CheckReport& report) {
  return "Checked " + counted(report.packages, "package") + ", " + counted(report.maps, "map") + ": " +
         counted(report.count(Severity::Error), "error") + ", " + counted(report.count(Severity::Warning), "warning") +
         ".";
}

std::string reportJson(const CheckReport& report) {
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const Finding& finding : report.findings) {
    findings.push_back(
        {{"severity", severityName(finding.severity)},
         {"code", finding.code},
         {"package", finding.package},
         {"entry", finding.entry.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(finding.entry)},
         {"message", finding.message}});
  }
  const nlohmann::ordered_json document{{"packages", report.packages},
                                        {"maps", report.maps},
                                        {"errors", report.count(Severity::Error)},
                                        {"warnings", report.count(Severity::Warning)},
                                        {"findings", std::move(findings)}};
  // Names and messages hold the archive's own bytes, which need not be UTF-8.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
