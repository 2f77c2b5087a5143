#include "assets/DiscoveryReport.h"

std::string describeReason(const ReasonLink& link) {
  return link.file + (link.line > 0 ? " line " + std::to_string(link.line) : "") + ": " + link.what;
}

std::string unresolvedLine(const UnresolvedName& name) {
  return (name.mayBeStock ? "Not found (may be stock): " : "Missing: ") + name.name + " (" +
         describeReason(name.why.back()) + ")";
}

std::vector<std::string> whyLines(const AssetEntry& entry) {
  std::vector<std::string> lines{entry.archivePath};
  for (const ReasonLink& link : entry.why) lines.push_back("    " + describeReason(link));
  return lines;
}
