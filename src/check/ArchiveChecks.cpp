/*
 * Turns one package's zip layout into findings about what the game's reader would trip over.
 * checkArchive first reports on the package as a whole, then on each record's format and name,
 * inflating chosen entries to check their size and CRC, and finally compares names across the
 * package. package.keys must run parallel to layout.records, index for index, since both the CRC
 * choice and the same-name check read keys[k] for records[k]. One InflatedRanges spans the whole
 * record loop, so no packed bytes are inflated twice.
 */
#include "ArchiveChecks.h"

#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/AssetNames.h"
#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "text/WindowsFileName.h"
#include "zip/ZipLimits.h"

namespace {

void checkRecord(const FileSource& package, const ZipRecord& record, Findings& findings) {
  const auto report = [&](const FindingCode& code, const std::string& why) {
    findings.add(code, package.path, record.name, why);
  };
  if (record.encrypted()) report(codes::kZipEncrypted, "it is encrypted; the game cannot read encrypted entries");
  if (record.method != 0 && record.method != 8) {
    report(codes::kZipMethod, "it is compressed with method " + std::to_string(record.method) +
                                  "; the game reads only stored and deflated entries");
  }
  if (record.zip64) report(codes::kZip64, "it has zip64 fields, which the game cannot read");
  for (const std::string& mismatch : record.mismatches) {
    report(codes::kZipLocalHeader, mismatch + "; the game reads the local header");
  }
  for (const std::string& fault : record.recordFaults) report(codes::kZipDirectory, fault);
  for (const std::string& overlap : record.overlaps) {
    report(codes::kZipOverlap, overlap + "; readers of one entry read the other's bytes");
  }
}

// Whether some part of the name, between "/" or "\\", passes the test.
template <typename Test>
bool anyPart(std::string_view name, Test test) {
  std::size_t start = 0;
  for (;;) {
    // With no separator left, end is npos and the substr takes the rest of the name: "a/b\\c"
    // tests "a", "b" and "c", and "maps/" tests "maps" and then the empty part.
    const std::size_t end = name.find_first_of("/\\", start);
    if (test(name.substr(start, end - start))) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

bool hasPart(std::string_view name, std::string_view part) {
  return anyPart(name, [part](std::string_view each) { return each == part; });
}

// The first part of the name that Windows cannot store, and why.
std::optional<std::string> windowsPartProblem(std::string_view name) {
  std::optional<std::string> found;
  anyPart(name, [&found](std::string_view part) {
    // Empty parts come from leading or doubled separators, and ".." has its own finding, so none
    // of these is judged as a Windows name.
    if (part.empty() || part == "." || part == "..") return false;
    if (auto problem = windowsFileNameProblem(part)) found = "\"" + std::string(part) + "\" " + *problem;
    // Returning true stops anyPart at the first part with a problem.
    return found.has_value();
  });
  return found;
}

void checkName(const FileSource& package, const std::string& name, Findings& findings) {
  const auto report = [&](const FindingCode& code, const std::string& why) {
    findings.add(code, package.path, name, why);
  };
  // Returned early, as the checks below read name.front().
  if (name.empty()) return report(codes::kNameEmpty, "an entry has an empty name");
  bool control = false;
  bool beyondAscii = false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    control = control || byte < 0x20 || byte == 0x7F;
    beyondAscii = beyondAscii || byte >= 0x80;
  }
  if (control) report(codes::kNameControl, "the name holds control characters");
  // A leading slash or backslash, or a drive prefix such as "C:" at the start.
  const bool absolute = name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':');
  if (absolute) {
    report(codes::kNameAbsolute,
           "the name is absolute; the game never finds it, and unpacking it writes outside the folder");
  } else if (const auto problem = windowsPartProblem(name); problem && !control) {
    report(codes::kNameWindows, "its part " + *problem + "; Windows players cannot unpack it");
  }
  if (hasPart(name, "..")) report(codes::kNameDotDot, "the name holds \"..\"; unpacking it writes outside the folder");
  if (name.find('\\') != std::string::npos) {
    findings.add(codes::kNameBackslash, package.path, name,
                 "the name holds \"\\\"; the game reads it as \"/\", other tools do not");
  }
  if (beyondAscii) {
    findings.add(codes::kNameNotAscii, package.path, name,
                 "the name holds bytes beyond ASCII, which systems spell differently");
  }
  if (name.size() > kMaxNameLength) {
    findings.add(codes::kNameTooLong, package.path, name,
                 "the name has more than " + std::to_string(kMaxNameLength) +
                     " characters; the game cannot load it by that name");
  }
}

// Entries of one package that the game cannot tell apart.
void checkSameNames(const FileSource& package, Findings& findings) {
  const std::vector<ZipRecord>& records = package.layout->records;
  // Keyed by views into package.keys. The first record with a key stays, and each later one is
  // reported against it, so three entries of one key give two findings.
  std::unordered_map<std::string_view, const ZipRecord*> byKey;
  byKey.reserve(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const ZipRecord& record = records[k];
    // Empty names already have a finding of their own.
    if (record.name.empty()) continue;
    const auto [first, added] = byKey.try_emplace(package.keys[k], &record);
    if (added) continue;
    const std::string& other = first->second->name;
    findings.add(codes::kNameCase, package.path, record.name,
                 other == record.name ? "the package holds two entries of this name; the game loads either"
                                      : "differs from \"" + other + "\" only in case; the game loads either");
  }
}

// A map's lumps and a levelshot's first bytes are all the other checks read
// of them: their reads do not reach the end, where the CRC is known.
bool readInPart(std::string_view key) {
  return isMemberEntry(key, Member::Map) || isMemberEntry(key, Member::Screenshot);
}

// The packed bytes of the entries inflated so far, which never overlap: so
// however many records name one stream, it is inflated once, and the work is
// bounded by the archive's size.
class InflatedRanges {
 public:
  // Takes the record's packed bytes, unless some were taken already.
  bool take(const ZipRecord& record) {
    const std::uint64_t start = *record.dataOffset;
    const std::uint64_t end = start + record.compressedSize;
    // Stored ranges never overlap, so only the one starting last before end can reach into this
    // record. With {100 to 200} held, 150..250 is refused since 200 > 150, while 200..300 is
    // taken.
    auto after = ranges_.lower_bound(end);
    if (after != ranges_.begin() && std::prev(after)->second > start) return false;
    ranges_.emplace(start, end);
    return true;
  }

 private:
  std::map<std::uint64_t, std::uint64_t> ranges_;  // start to end
};

void checkCrc(const FileSource& package, const ZipRecord& record, Findings& findings,
              const std::function<void(std::uint64_t packed)>& read) {
  try {
    package.reader->checkWhole(record, read);
  } catch (const FileError& failure) {
    findings.add(codes::kZipCrc, package.path, record.name, failure.reason());
  }
}

}  // namespace

void checkArchive(const FileSource& package, bool readEveryEntry, Findings& findings,
                  const std::function<void(std::uint64_t packed)>& read) {
  if (!package.layout) {
    // A package with no layout gets this one finding and nothing else.
    return findings.add(package.notAZip ? codes::kNotAZip : codes::kUnreadable, package.path, "", package.unreadable);
  }
  if (const auto problem = windowsFileNameProblem(lastPathComponent(package.path))) {
    findings.add(codes::kNameWindows, package.path, "",
                 "the package's name " + *problem + "; Windows players cannot store it");
  }
  const ZipLayout& layout = *package.layout;
  if (layout.zip64End)
    findings.add(codes::kZip64, package.path, "", "it ends with zip64 records, which the game cannot read");
  // Too many entries is reported under the zip64 code.
  if (layout.records.size() > kMostEntries) findings.add(codes::kZip64, package.path, "", kTooManyForTheGame);
  for (const std::string& problem : layout.problems) findings.add(codes::kZipDirectory, package.path, "", problem);
  InflatedRanges inflated;
  for (std::size_t k = 0; k < layout.records.size(); ++k) {
    const ZipRecord& record = layout.records[k];
    checkRecord(package, record, findings);
    checkName(package, record.name, findings);
    // An entry whose bytes another's are too is a zip-overlap finding already.
    if ((readEveryEntry || readInPart(package.keys[k])) && !record.isFolder() && gameReadable(record) &&
        record.dataOffset && inflated.take(record)) {
      checkCrc(package, record, findings, read);
    }
  }
  checkSameNames(package, findings);
}
