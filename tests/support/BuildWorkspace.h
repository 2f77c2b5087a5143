/*
 * Sets up a temporary program folder and a folder of inputs for package-build tests, runs one
 * build through runBuild with the workspace's fixed request, and gives the paths that build is
 * expected to write. RecordingLog gathers every line sent through either of its base interfaces.
 * build() returns those lines, adding the outcome's line when nothing was packaged, and keeps the
 * outcome for later checks. Callers may pass their own writer or file system in place of XZip and
 * the disk.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "io/DiskFileSystem.h"
#include "log/BuildLog.h"
#include "log/P1.h"
#include "package/PackageBuild.h"
#include "support/DiskFiles.h"
#include "support/SampleFiles.h"
#include "support/TemporaryFolder.h"
#include "zip/XZip.h"

using Lines = std::vector<std::string>;

// How a failed check shows an ending.
inline std::ostream& operator<<(std::ostream& out, BuildOutcome::Ending ending) {
  switch (ending) {
    case BuildOutcome::Ending::Packaged:
      return out << "Packaged";
    case BuildOutcome::Ending::Stopped:
      return out << "Stopped";
    case BuildOutcome::Ending::Failed:
      return out << "Failed";
  }
  // Reached only for a value outside the three enumerators, so a cast 7 prints "Ending 7" instead
  // of nothing.
  return out << "Ending " << static_cast<int>(ending);
}

// Keeps every line, as the window's list would.
class RecordingLog : public P1, public BuildLog {
 public:
  void Deb(const std::string& text) override { lines.push_back(text); }
  // Tagged lines go through Deb too, so both base interfaces fill the one list in the order they
  // arrive, and the tag is dropped.
  void line(LineTag /*tag*/, const std::string& text) override { Deb(text); }
  Lines lines;
};

// A fresh program folder, a map and a screenshot, and the request that builds them.
class BuildWorkspace {
 public:
  explicit BuildWorkspace(const std::string& map = mapBytes(200000, 1), const std::string& shot = shotBytes(3000, 9)) {
    writeFile(mapPath, map);
    writeFile(shotPath, shot);
  }

  // Runs one build; returns its log, the ending line last (as the window shows it).
  Lines build(PackageWriter* zip = nullptr, FileSystem* files = nullptr, const WorkWatch& watch = {}) {
    // These defaults live only for this call; a writer or file system passed in is used instead
    // and must outlive the call.
    XZip realZip;
    DiskFileSystem disk;
    RecordingLog log;
    return build(log, zip ? *zip : realZip, files ? *files : disk, watch);
  }
  Lines build(RecordingLog& log, PackageWriter& zip, FileSystem& files, const WorkWatch& watch) {
    outcome = runBuild(request, files, zip, log, watch);
    // The outcome stays in outcome for later checks; its line is added only when nothing was
    // packaged.
    if (!outcome.packaged()) log.lines.push_back(outcome.line);
    return log.lines;
  }

  // These paths hard-code dm1, the Work_Name in request, so changing one means changing the
  // others.
  std::string staged(const std::string& relative) const { return appDir.filePath("output/" + relative); }
  std::string arena() const { return staged("scripts/dm1.arena"); }
  std::string shot() const { return staged("gfx/menus/levelshots/dm1.jpg"); }
  std::string map() const { return staged("maps/dm1.bsp"); }
  std::string package() const { return appDir.filePath("PK3/dm1.pk3"); }

  // Declared before mapPath, shotPath and request, whose initializers read them; members start in
  // declaration order, so moving these below would use folders not yet made.
  TemporaryFolder appDir;
  TemporaryFolder inputs;
  std::string mapPath = inputs.filePath("dm1.bsp");
  std::string shotPath = inputs.filePath("shot.jpg");
  BuildRequest request{.App_Dir = appDir.path(),
                       .Work_Name = "dm1",
                       .SS_File = shotPath,
                       .BSP_File = mapPath,
                       .arenaScript = "{\r\nmap \"dm1\"\r\n}",
                       .deleteDuplicates = false,
                       .level = 1};
  BuildOutcome outcome;
};
