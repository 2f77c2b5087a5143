#include "check/PackageCheck.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "ArchiveChecks.h"
#include "ContentChecks.h"
#include "LoaderChecks.h"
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

// The real paths of the bases' archives, which are the game's own wherever
// else they are named.
std::unordered_set<std::string> realPathsOf(const std::vector<FileSource>& bases) {
  std::unordered_set<std::string> paths;
  for (const FileSource& base : bases) {
    if (!base.isArchive) continue;
    try {
      paths.insert(realPath(base.path));
    } catch (const FileError&) {
      // It was read a moment ago; gone now, it can be no package's either.
    }
  }
  return paths;
}

bool isOneOf(const std::string& path, const std::unordered_set<std::string>& realPaths) {
  try {
    return realPaths.contains(realPath(path));
  } catch (const FileError&) {
    return false;  // the check of the package says why it cannot be read
  }
}

// What the paths name, in load order: each package, less the bases' own
// archives, and in its place each folder that cannot be listed, which is a
// finding.
struct Named {
  std::vector<std::string> packages;
  std::vector<std::string> order;  // the packages and the folders, for the report
};

Named packagesNamed(const std::vector<std::string>& paths, const std::vector<FileSource>& bases, Findings& findings) {
  const std::unordered_set<std::string> baseArchives = realPathsOf(bases);
  Named named;
  const auto add = [&](const std::string& package) {
    if (isOneOf(package, baseArchives)) return;
    named.packages.push_back(package);
    named.order.push_back(package);
  };
  for (const std::string& path : paths) {
    if (!isFolder(path)) {
      add(path);
      continue;
    }
    try {
      // A pipe or a device of a package's name is a finding, not passed over.
      for (const std::string& package : archivesIn(path, true)) add(package);
    } catch (const FileError& failure) {
      findings.add(codes::kUnreadable, path, "", failure.reason());
      named.order.push_back(path);
    }
  }
  return named;
}

// The packages, each read and checked on its own, side by side: directories,
// local headers, what they must not carry and, with readEveryEntry, every
// entry's bytes and every picture and sound. Each one's junk bytes in
// `junkBytes`.
std::vector<FileSource> readPackages(const std::vector<std::string>& paths, const CheckRequest& request,
                                     std::vector<std::uint64_t>& junkBytes, Findings& findings) {
  std::vector<FileSource> packages(paths.size());
  std::vector<Findings> found(packages.size());
  junkBytes.assign(packages.size(), 0);
  // Every range is inflated once (see checkArchive), so the packages' sizes
  // are the whole of the work.
  std::uint64_t total = 0;
  std::uint64_t done = 0;
  std::mutex progressLock;
  std::function<void(std::uint64_t)> read;
  if (request.readEveryEntry && request.progress) {
    for (const std::string& path : paths) {
      try {
        total += fileStatus(path).size;
      } catch (const FileError&) {
        // The package's own check says why it cannot be read.
      }
    }
    read = [&](std::uint64_t packed) {
      const std::lock_guard lock(progressLock);
      done += packed;
      request.progress(std::min(done, total), total);
    };
  }
  shareOut(
      packages.size(), usableThreads(),
      [&](std::size_t k) {
        packages[k] = archiveSource(paths[k]);
        checkArchive(packages[k], request.readEveryEntry, found[k], read);
        junkBytes[k] = checkContents(packages[k], found[k]);
        if (request.readEveryEntry) checkEveryLoadable(packages[k], found[k]);
        // Reading every entry opened the archive; a folder of thousands must
        // not hold them all open for the few entries read later.
        if (packages[k].reader) packages[k].reader->close();
      },
      [] {});
  for (Findings& some : found) findings.append(std::move(some));
  return packages;
}

// An entry that cannot be read is one error: the archive check's zip-crc
// finding, and not again as each check that reads it meets the same fault.
void dropRepeatedFaults(std::vector<Finding>& findings) {
  std::set<std::tuple<std::string, std::string, std::string>> damaged;
  for (const Finding& finding : findings) {
    if (finding.code == codes::kZipCrc.name) damaged.emplace(finding.package, finding.entry, finding.message);
  }
  if (damaged.empty()) return;
  std::erase_if(findings, [&](const Finding& finding) {
    return finding.code != codes::kZipCrc.name && damaged.contains({finding.package, finding.entry, finding.message});
  });
}

std::vector<PackageSummary> summariesOf(const std::vector<FileSource>& packages,
                                        const std::vector<std::uint64_t>& junkBytes, MapsByPackage& maps) {
  std::vector<PackageSummary> summaries;
  for (std::size_t k = 0; k < packages.size(); ++k) {
    PackageSummary& summary = summaries.emplace_back();
    summary.path = packages[k].path;
    try {
      summary.bytes = fileStatus(packages[k].path).size;
    } catch (const FileError&) {
      // Its own finding says why it cannot be read.
    }
    summary.junkBytes = junkBytes[k];
    if (const auto held = maps.find(&packages[k]); held != maps.end()) summary.maps = std::move(held->second);
  }
  return summaries;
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

CheckReport checkPackages(const CheckRequest& request) {
  std::vector<FileSource> bases = loadBases(request.bases);
  Findings findings;
  const Named named = packagesNamed(request.paths, bases, findings);
  std::vector<std::uint64_t> junkBytes;
  std::vector<FileSource> packages = readPackages(named.packages, request, junkBytes, findings);

  LayeredFiles base;
  base.add(bases);
  LayeredFiles packaged;
  packaged.add(packages);

  const CheckedFolder folder{packages, packaged, base, !bases.empty(), request.readEveryEntry, request.describe};
  const ArenasByMap arenas = checkArenas(folder, findings);
  CheckReport report;
  MapsByPackage maps = checkMaps(folder, arenas, findings);
  for (const auto& [package, held] : maps) report.maps += held.size();
  report.summaries = summariesOf(packages, junkBytes, maps);
  checkConflicts(folder, findings);
  report.packages = packages.size();
  report.findings = findings.take();
  dropRepeatedFaults(report.findings);
  sortFindings(report.findings, named.order);
  return report;
}
