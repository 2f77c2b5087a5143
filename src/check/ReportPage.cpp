/*
 * Turns a check report into one self-contained HTML page: a summary of counts and download size,
 * then a numbered section per package with its maps, its errors and warnings, and the other
 * packages' findings whose messages name it. reportPage files every finding under its own package
 * and under each package its message links to, and shows findings naming no summarized package
 * above all the sections. Style and levelshots are embedded, so the page needs no other file;
 * writeReportPage stores the finished text at a path.
 */
#include "check/ReportPage.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "ByteCount.h"
#include "check/FindingCodes.h"
#include "check/ReportText.h"
#include "io/Descriptor.h"
#include "io/TemporaryFile.h"
#include "text/Utf8.h"

namespace {

// The class names here are the ones the writers below put on their elements; only the summary's
// errors and warnings boxes get their own colours.
constexpr std::string_view kStyle = R"(
body { font: 15px/1.45 "Liberation Sans", Arial, sans-serif; margin: 0 auto; max-width: 70em; padding: 1em 2em;
  color: #1d2330; background: #f4f5f7; }
h1 { font-size: 1.6em; margin: 0.3em 0; }
.summary { display: flex; flex-wrap: wrap; gap: 0.8em; margin: 1em 0 1.5em; }
.summary div { background: #fff; border: 1px solid #d5d9e0; border-radius: 6px; padding: 0.5em 1em; }
.summary b { display: block; font-size: 1.5em; }
.summary .errors b { color: #b3261e; }
.summary .warnings b { color: #8a5a00; }
.package { background: #fff; border: 1px solid #d5d9e0; border-radius: 6px; padding: 0.8em 1.2em; margin: 1em 0; }
.package h2 { font-size: 1.15em; margin: 0.2em 0; word-break: break-all; }
.facts { color: #4a5264; margin: 0.2em 0 0.6em; }
.map-list { display: flex; flex-wrap: wrap; gap: 1em; margin: 0.6em 0; }
figure { margin: 0; width: 320px; }
figure img, figure .none { display: block; width: 320px; height: 240px; object-fit: cover; border-radius: 4px;
  background: #d5d9e0; }
figure .none { display: flex; align-items: center; justify-content: center; color: #4a5264; }
figcaption { margin-top: 0.3em; }
h3 { font-size: 1em; margin: 0.8em 0 0.3em; }
h3.error { color: #b3261e; }
h3.warning { color: #8a5a00; }
ul { margin: 0; padding-left: 1.2em; }
li { margin: 0.3em 0; }
code { background: #eceef2; padding: 0 0.25em; border-radius: 3px; }
.meaning { color: #4a5264; font-size: 0.9em; }
.entry { font-family: "Liberation Mono", monospace; word-break: break-all; }
a { color: #1a56b0; }
)";

// Every byte below 0x20 and 0x7F becomes \xHH, and so does every byte from 0x80 up when the whole
// text is not valid UTF-8, so a lone 0xE9 becomes \xE9. The four HTML-special characters become
// entities, so the result fits element text and double-quoted attributes alike.
std::string escaped(std::string_view text) {
  const bool utf8 = isValidUtf8(text);
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
      constexpr char kDigits[] = "0123456789ABCDEF";
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// Standard Base64 with '=' padding, three bytes to four digits. For "Ma" count is 2 and group is
// 0x4D6100; k from 0 to 2 takes digits 19, 22 and 4, giving "TWE", and the fourth is '='.
std::string base64(std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits per started group of three bytes: 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::uint32_t group = 0;
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[at + k]) : 0);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= count ? kDigits[group >> (18 - 6 * k) & 63] : '=';
    }
  }
  return out;
}

std::string downloadTime(std::uint64_t bytes) {
  // Rounds up, so a single byte still shows as 1 s; 150 seconds show as "2 min 30 s".
  const std::uint64_t seconds = (bytes + kPageDownloadRate - 1) / kPageDownloadRate;
  if (seconds < 60) return std::to_string(seconds) + " s";
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

std::string anchorOf(std::size_t package) {
  return "package-" + std::to_string(package + 1);
}

// The packages each finding names beside its own, found by their paths in
// its message, longest first so that no path is taken for a shorter one.
class PackageNames {
 public:
  // A path given twice keeps its first index in byPath_; the stable sort leaves paths of equal
  // length in the summaries' order.
  explicit PackageNames(const std::vector<PackageSummary>& packages) {
    for (std::size_t k = 0; k < packages.size(); ++k) {
      byPath_.emplace(packages[k].path, k);
      longestFirst_.push_back(k);
    }
    std::ranges::stable_sort(
        longestFirst_, [&](std::size_t a, std::size_t b) { return packages[a].path.size() > packages[b].path.size(); });
    // Only the pointer is kept, so the summaries must outlive this object, as report.summaries
    // does in reportPage.
    packages_ = &packages;
  }

  std::optional<std::size_t> indexOf(const std::string& path) const {
    // nullopt for a path not among the summaries, which is how reportPage tells which findings go
    // above the package sections.
    const auto found = byPath_.find(path);
    return found == byPath_.end() ? std::nullopt : std::optional(found->second);
  }

  // The message, escaped, each other package's path in it a link.
  std::string linked(const Finding& finding, std::vector<std::size_t>* others) const {
    // Each path is escaped the same way as the message, so the search compares like with like;
    // only the first place each path appears becomes a link.
    std::string message = escaped(finding.message);
    for (const std::size_t k : longestFirst_) {
      const std::string& path = (*packages_)[k].path;
      if (path == finding.package) continue;
      const std::string text = escaped(path);
      const std::size_t at = message.find(text);
      if (at == std::string::npos) continue;
      message.replace(at, text.size(), "<a href=\"#" + anchorOf(k) + "\">" + text + "</a>");
      // others gets each linked package once, in longest-first order; a null pointer skips
      // collecting them.
      if (others != nullptr) others->push_back(k);
    }
    return message;
  }

 private:
  const std::vector<PackageSummary>* packages_ = nullptr;
  std::map<std::string, std::size_t, std::less<>> byPath_;
  std::vector<std::size_t> longestFirst_;
};

void writeSummary(const CheckReport& report, std::string& page) {
  std::uint64_t bytes = 0;
  for (const PackageSummary& package : report.summaries) bytes += package.bytes;
  const auto box = [&](const char* kind, const std::string& number, const std::string& words) {
    page += std::string("<div class=\"") + kind + "\"><b>" + number + "</b>" + words + "</div>\n";
  };
  page += "<section class=\"summary\" id=\"summary\">\n";
  box("packages", std::to_string(report.packages), report.packages == 1 ? "package" : "packages");
  box("maps", std::to_string(report.maps), report.maps == 1 ? "map" : "maps");
  box("errors", std::to_string(report.count(Severity::Error)), report.count(Severity::Error) == 1 ? "error" : "errors");
  box("warnings", std::to_string(report.count(Severity::Warning)),
      report.count(Severity::Warning) == 1 ? "warning" : "warnings");
  box("download", byteCount(bytes),
      "to download: " + downloadTime(bytes) + " at " + byteCount(kPageDownloadRate) + "/s");
  page += "</section>\n";
}

void writeMap(const MapSummary& map, std::string& page) {
  page += "<figure>";
  if (map.levelshot.empty()) {
    page += "<div class=\"none\">no levelshot to show</div>";
  } else {
    page += "<img class=\"levelshot\" alt=\"levelshot of " + escaped(map.entry) + "\" src=\"data:image/jpeg;base64," +
            base64(map.levelshot) + "\">";
  }
  page += "<figcaption><b>" + escaped(map.longName.empty() ? map.entry : map.longName) +
          "</b><br><span class=\"entry\">" + escaped(map.entry) + "</span>";
  if (!map.gameTypes.empty()) page += "<br>game types: " + escaped(map.gameTypes);
  page += "</figcaption></figure>\n";
}

// A finding ready for the page: index is its place in report.findings, which gives the "finding-N"
// id that other packages' lists link to, and message is already escaped and linked.
struct Placed {
  const Finding* finding;
  std::size_t index;  // for its anchor
  std::string message;
};

void writeFindings(Severity severity, const std::vector<Placed>& findings, std::string& page) {
  // Counted first so that a severity with no findings in this list gets no heading at all.
  const auto count = static_cast<std::size_t>(
      std::ranges::count_if(findings, [&](const Placed& p) { return p.finding->severity == severity; }));
  if (count == 0) return;
  const bool error = severity == Severity::Error;
  page += std::string("<h3 class=\"") + (error ? "error" : "warning") + "\">" +
          counted(count, error ? "error" : "warning") + "</h3>\n<ul>\n";
  for (const Placed& placed : findings) {
    const Finding& finding = *placed.finding;
    if (finding.severity != severity) continue;
    page += "<li id=\"finding-" + std::to_string(placed.index) + "\"><code>" + escaped(finding.code) + "</code> ";
    if (!finding.entry.empty()) page += "<span class=\"entry\">" + escaped(finding.entry) + "</span>: ";
    page += placed.message;
    if (const FindingCode* code = findingCodeNamed(finding.code)) {
      page += "<br><span class=\"meaning\">" + escaped(code->meaning) + "</span>";
    }
    page += "</li>\n";
  }
  page += "</ul>\n";
}

}  // namespace

std::string reportPage(const CheckReport& report) {
  const PackageNames names(report.summaries);
  // Each package's findings, and the other packages' that name it.
  std::vector<std::vector<Placed>> own(report.summaries.size());
  std::vector<std::vector<Placed>> namedBy(report.summaries.size());
  std::vector<Placed> elsewhere;  // folders that could not be listed
  for (std::size_t k = 0; k < report.findings.size(); ++k) {
    const Finding& finding = report.findings[k];
    std::vector<std::size_t> others;
    Placed placed{&finding, k, names.linked(finding, &others)};
    const auto package = names.indexOf(finding.package);
    // A finding whose package has no summary, such as a folder that could not be listed, goes
    // above all package sections.
    if (!package) {
      elsewhere.push_back(std::move(placed));
      continue;
    }
    // Copied to the other packages' lists before being moved into its own; in the other order the
    // copies would carry a moved-from message.
    for (const std::size_t other : others) namedBy[other].push_back(placed);
    own[*package].push_back(std::move(placed));
  }

  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     escaped(summaryLine(report)) + "</title>\n<style>" + std::string(kStyle) +
                     "</style>\n</head>\n<body>\n";
  page += "<h1>Map packages in load order</h1>\n";
  writeSummary(report, page);
  for (const Placed& placed : elsewhere) {
    page += "<p class=\"package\"><span class=\"entry\">" + escaped(placed.finding->package) +
            "</span>: " + placed.message + "</p>\n";
  }
  for (std::size_t k = 0; k < report.summaries.size(); ++k) {
    const PackageSummary& package = report.summaries[k];
    page += "<section class=\"package\" id=\"" + anchorOf(k) + "\">\n<h2>" + std::to_string(k + 1) + ". " +
            escaped(package.path) + "</h2>\n<p class=\"facts\">" + byteCount(package.bytes) + ", " +
            downloadTime(package.bytes) + " to download at " + byteCount(kPageDownloadRate) + "/s";
    if (package.junkBytes > 0) page += "; " + byteCount(package.junkBytes) + " of it the game never reads";
    page += "</p>\n";
    if (!package.maps.empty()) {
      page += "<div class=\"map-list\">\n";
      for (const MapSummary& map : package.maps) writeMap(map, page);
      page += "</div>\n";
    }
    writeFindings(Severity::Error, own[k], page);
    writeFindings(Severity::Warning, own[k], page);
    if (!namedBy[k].empty()) {
      page += "<h3>Named by other packages' findings</h3>\n<ul>\n";
      for (const Placed& placed : namedBy[k]) {
        // Always found: a finding reaches namedBy only after indexOf gave its own package an
        // index.
        const auto from = names.indexOf(placed.finding->package);
        page += "<li><a href=\"#finding-" + std::to_string(placed.index) + "\">" + escaped(placed.finding->code) +
                "</a> in <a href=\"#" + anchorOf(*from) + "\">" + escaped(placed.finding->package) + "</a></li>\n";
      }
      page += "</ul>\n";
    }
    // Judged by its own findings alone, so a package named only by others' findings still says
    // nothing to report.
    if (own[k].empty()) page += "<p>Nothing to report.</p>\n";
    page += "</section>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

void writeReportPage(const std::string& path, const std::string& page) {
  // The page goes to a TemporaryFile for path, written in full and then committed.
  TemporaryFile file(path);
  writeFully(file.file(), page);
  file.commit(false);
}
