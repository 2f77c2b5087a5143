#pragma once

// BuildWorkspace.h in Qt's types, for tst_build_faults and tst_odd_inputs until
// they move to doctest; it goes with them.

#include <QStringList>
#include <QTemporaryDir>

#include "io/DiskFileSystem.h"
#include "log/P1.h"
#include "package/PackageBuild.h"
#include "support/Files.h"
#include "support/SampleFiles.h"
#include "zip/XZip.h"

// Keeps every line, as the window's list would.
class RecordingLog : public P1 {
 public:
  void Deb(const std::string& text) override { lines << QString::fromStdString(text); }
  QStringList lines;
};

// A fresh program folder, a map and a screenshot, and the request that builds them.
class BuildWorkspace {
 public:
  explicit BuildWorkspace(const QByteArray& map = QByteArray::fromStdString(mapBytes(200000, 1)),
                          const QByteArray& shot = QByteArray::fromStdString(shotBytes(3000, 9))) {
    writeFile(mapPath, map);
    writeFile(shotPath, shot);
    request = BuildRequest{.App_Dir = appDir.path().toStdString(),
                           .Work_Name = "dm1",
                           .SS_File = shotPath.toStdString(),
                           .BSP_File = mapPath.toStdString(),
                           .arenaScript = "{\r\nmap \"dm1\"\r\n}",
                           .deleteDuplicates = false,
                           .level = 1};
  }

  // Runs one build; returns its log, the ending line last (as the window shows it).
  QStringList build(PackageWriter* zip = nullptr, FileSystem* files = nullptr, const WorkWatch& watch = {}) {
    XZip realZip;
    DiskFileSystem disk;
    RecordingLog log;
    return build(log, zip ? *zip : realZip, files ? *files : disk, watch);
  }
  QStringList build(RecordingLog& log, PackageWriter& zip, FileSystem& files, const WorkWatch& watch) {
    outcome = runBuild(request, files, zip, log, watch);
    if (!outcome.packaged()) log.lines << QString::fromStdString(outcome.line);
    return log.lines;
  }

  QString staged(const QString& relative) const { return appDir.filePath("output/" + relative); }
  QString arena() const { return staged("scripts/dm1.arena"); }
  QString shot() const { return staged("gfx/menus/levelshots/dm1.jpg"); }
  QString map() const { return staged("maps/dm1.bsp"); }
  QString package() const { return appDir.filePath("PK3/dm1.pk3"); }

  QTemporaryDir appDir;
  QTemporaryDir inputs;
  QString mapPath = inputs.filePath("dm1.bsp");
  QString shotPath = inputs.filePath("shot.jpg");
  BuildRequest request;
  BuildOutcome outcome;
};
