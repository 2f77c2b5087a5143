#include "check/PackageCheck.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "ArchiveChecks.h"
#include "SetChecks.h"
#include "assets/Archives.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "work/SharedWork.h"

namespace {

// The bases in the order given, a folder's loose files before its archives.
std::vector<FileSource> loadBases(const std::vector<std::string>& paths) {
  std::vector<FileSource> bases;
  std::vector<std::string> archives;
  std::vector<std::size_t> archiveSlots;
  const auto addArchive = [&](const std::string& path) {
    archives.push_back(path);
    archiveSlots.push_back(bases.size());
    bases.emplace_back();
  };
  for (const std::string& path : paths) {
    if (isFolder(path)) {
      bases.push_back(folderSource(path));
      for (const std::string& archive : archivesIn(path)) addArchive(archive);
    } else {
      addArchive(path);
    }
  }
  std::vector<FileSource> read = archiveSources(archives);
  for (std::size_t k = 0; k < read.size(); ++k) {
    if (!read[k].layout) throw FileError("could not read the base", archives[k], read[k].unreadable);
    bases[archiveSlots[k]] = std::move(read[k]);
  }
  return bases;
}

// The packages, each read and checked as an archive on its own, side by side:
// directories, local headers and, with readEveryEntry, every entry's bytes.
std::vector<FileSource> readPackages(const CheckRequest& request, Findings& findings) {
  std::vector<FileSource> packages(request.packages.size());
  std::vector<Findings> found(packages.size());
  shareOut(
      packages.size(), usableThreads(),
      [&](std::size_t k) {
        packages[k] = archiveSource(request.packages[k]);
        checkArchive(packages[k], request.readEveryEntry, found[k]);
        // Reading every entry opened the archive; a folder of thousands must
        // not hold them all open for the few entries read later.
        if (packages[k].reader) packages[k].reader->close();
      },
      [] {});
  for (Findings& some : found) findings.append(std::move(some));
  return packages;
}

// By package in load order, then by entry; findings of one entry keep the checks' order.
void sortFindings(std::vector<Finding>& findings, const std::vector<std::string>& packages) {
  std::unordered_map<std::string, std::size_t> order;
  for (std::size_t index = 0; index < packages.size(); ++index) order.try_emplace(packages[index], index);
  std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
    const std::size_t first = order[a.package];
    const std::size_t second = order[b.package];
    return first != second ? first < second : a.entry < b.entry;
  });
}

}  // namespace

std::size_t CheckReport::count(Severity severity) const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.severity == severity; }));
}

std::vector<std::string> packagesAt(const std::string& path) {
  if (isFolder(path)) return archivesIn(path);
  return {path};
}

CheckReport checkPackages(const CheckRequest& request) {
  std::vector<FileSource> bases = loadBases(request.bases);
  Findings findings;
  std::vector<FileSource> packages = readPackages(request, findings);

  LayeredFiles base;
  base.add(bases);
  LayeredFiles packaged;
  packaged.add(packages);

  const CheckedFolder folder{packages, packaged, base, !bases.empty(), request.readEveryEntry};
  const ArenasByMap arenas = checkArenas(folder, findings);
  CheckReport report;
  report.maps = checkMaps(folder, arenas, findings);
  checkConflicts(folder, findings);
  report.packages = packages.size();
  report.findings = findings.take();
  sortFindings(report.findings, request.packages);
  return report;
}
