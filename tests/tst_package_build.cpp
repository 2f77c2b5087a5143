// The build's rules, driven through the core alone: the same for the window and
// the command line.
#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <functional>

#include "io/FileError.h"
#include "package/BuildPlan.h"
#include "support/BuildWorkspace.h"
#include "support/PackageReader.h"

namespace {

const QString kSeparator(114, QLatin1Char('-'));

QString sizeOf(const QString& path) {
  return QString::number(QFileInfo(path).size());
}

QStringList stagingLines(const BuildWorkspace& work) {
  return {kSeparator,
          "Building arena file...",
          "Caching ScreenShot file...(" + sizeOf(work.shotPath) + "B)",
          "Writting screenshot file from cache...",
          "Caching BSP file...(" + sizeOf(work.mapPath) + "B)",
          "Writting BSP file from cache..."};
}

QStringList packingLines(int level) {
  return {"Creating PK3, Compression level " + QString::number(level) + " ...", "Packing /maps/dm1.bsp",
          "Packing /gfx/menus/levelshots/dm1.jpg", "Packing /scripts/dm1.arena"};
}

QStringList closingLines(const QString& package) {
  return {"Result: dm1.pk3 holds 3 entries, " + sizeOf(package) + " bytes, read back and checked", "dm1.pk3 Done."};
}

QMap<QString, QByteArray> expectedEntries(const BuildWorkspace& work) {
  return {{"maps/dm1.bsp", fileBytes(work.mapPath)},
          {"gfx/menus/levelshots/dm1.jpg", fileBytes(work.shotPath)},
          {"scripts/dm1.arena", QByteArray::fromStdString(work.request.arenaScript)}};
}

// The real component, failing its second addition the way a full disk would.
// Keeps every line, and runs a hook after each.
class HookedLog : public RecordingLog {
 public:
  void Deb(const std::string& text) override {
    RecordingLog::Deb(text);
    if (after) after();
  }
  std::function<void()> after;
};

class ZipFailingSecondAddition : public XZip {
 public:
  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override {
    if (++calls == 2) throw FileError("could not add \"" + source + "\" to", package, "No space left on device");
    XZip::AddToArchive(source, package, replaceExisting, folderInArchive, level);
  }
  int calls = 0;
};

}  // namespace

class PackageBuildTest : public QObject {
  Q_OBJECT

 private slots:
  void firstBuildStagesAndPacksTheThreeFiles() {
    BuildWorkspace work;
    const QStringList log = work.build();

    QCOMPARE(log, stagingLines(work) + packingLines(1) + closingLines(work.package()));
    QVERIFY(work.outcome.packaged());
    QCOMPARE(work.outcome.line, "dm1.pk3 Done.");
    QVERIFY(work.outcome.screenshotStaged);
    QCOMPARE(fileBytes(work.arena()), QByteArray("{\r\nmap \"dm1\"\r\n}"));
    QCOMPARE(fileBytes(work.shot()), fileBytes(work.shotPath));
    QCOMPARE(fileBytes(work.map()), fileBytes(work.mapPath));
    QCOMPARE(readPackage(work.package()), expectedEntries(work));

    // What a loader that knows only plain zip needs: no folders, no data
    // descriptors, no zip64, stored or deflated entries with intact data.
    const QJsonObject inspected = inspectPackage(work.package());
    QVERIFY(inspected["first_bad_entry"].isNull());
    QCOMPARE(inspected["entries"].toArray().size(), 3);
    for (const QJsonValue& entry : inspected["entries"].toArray()) {
      const QString name = entry["name"].toString();
      QCOMPARE(entry["sha256"].toString(), sha256(expectedEntries(work).value(name)));
      QVERIFY(entry["compress_type"].toInt() == 8 || entry["compress_type"].toInt() == 0);
      QCOMPARE(entry["flag_bits"].toInt() & 8, 0);
      QCOMPARE(entry["local"]["flag_bits"].toInt() & 8, 0);
      QVERIFY(entry["local"]["signature_ok"].toBool());
      QVERIFY2(!entry["central_extra_ids"].toArray().contains(1), qPrintable(name));
      QVERIFY2(!entry["local"]["extra_ids"].toArray().contains(1), qPrintable(name));
    }
  }

  void rebuildWithReplaceReplacesEverything() {
    BuildWorkspace work;
    work.request.deleteDuplicates = true;
    work.build();
    // A shorter map and a new script: nothing of the old ones may remain.
    writeFile(work.mapPath, QByteArray::fromStdString(mapBytes(1000, 2)));
    work.request.arenaScript = "{\r\nmap \"dm1\"\r\nlongname \"Second take\"\r\n}";
    const QStringList log = work.build();

    QCOMPARE(log, QStringList({kSeparator, "Found duplicate, removing...", "Building arena file...",
                               "Caching ScreenShot file...(" + sizeOf(work.shotPath) + "B)", "Removing duplicate...",
                               "Writting screenshot file from cache...", "Caching BSP file...(1000B)",
                               "Removing duplicate...", "Writting BSP file from cache..."}) +
                      packingLines(1) + closingLines(work.package()));
    QCOMPARE(fileBytes(work.arena()), QByteArray::fromStdString(work.request.arenaScript));
    QCOMPARE(fileBytes(work.map()), QByteArray::fromStdString(mapBytes(1000, 2)));
    QCOMPARE(readPackage(work.package()), expectedEntries(work));
  }

  void stagedArenaWithoutReplaceStopsTheBuild() {
    BuildWorkspace work;
    work.build();
    const QByteArray packageBefore = fileBytes(work.package());
    const QByteArray mapBefore = fileBytes(work.map());
    writeFile(work.mapPath, QByteArray::fromStdString(mapBytes(5000, 3)));
    work.request.arenaScript = "changed";

    QCOMPARE(work.build(), QStringList({kSeparator, "Found duplicate: /output/dm1.arena"}));
    QCOMPARE(work.outcome.ending, BuildOutcome::Ending::Stopped);
    QVERIFY(!work.outcome.screenshotStaged);
    QCOMPARE(fileBytes(work.map()), mapBefore);
    QCOMPARE(fileBytes(work.package()), packageBefore);
    QCOMPARE(fileBytes(work.arena()), QByteArray("{\r\nmap \"dm1\"\r\n}"));
  }

  void chosenLevelReachesTheArchive_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("deflateSpeedBits");  // general-purpose flag bits 1-2
    QTest::newRow("CMP1") << 1 << 4;
    QTest::newRow("CMP5") << 5 << 0;
    QTest::newRow("CMP9") << 9 << 2;
  }
  void chosenLevelReachesTheArchive() {
    QFETCH(int, level);
    QFETCH(int, deflateSpeedBits);
    BuildWorkspace work;
    // Built first at another level, so the entries are replaced at the chosen one.
    work.request.deleteDuplicates = true;
    work.request.level = level == 9 ? 1 : 9;
    work.build();
    work.request.level = level;
    QCOMPARE(work.build().mid(9, 4), packingLines(level));
    for (const QJsonValue& entry : inspectPackage(work.package())["entries"].toArray()) {
      if (entry["name"].toString() != "maps/dm1.bsp") continue;
      QCOMPARE(entry["compress_type"].toInt(), 8);
      QCOMPARE(entry["flag_bits"].toInt() & 6, deflateSpeedBits);
    }
  }

  void packageKeepsEntriesOfOtherNames() {
    BuildWorkspace work;
    QDir(work.appDir.path()).mkpath("PK3");
    QVERIFY(writePackage(work.package(), {{"readme.txt", "made by hand"}, {"maps/dm1.bsp", "made by hand"}}));

    const QStringList log = work.build();
    QMap<QString, QByteArray> expected = expectedEntries(work);
    expected.insert("readme.txt", "made by hand");
    QCOMPARE(readPackage(work.package()), expected);
    QCOMPARE(log.last(), QStringLiteral("dm1.pk3 Done."));
    QVERIFY(
        log.contains("Result: dm1.pk3 holds 4 entries, " + sizeOf(work.package()) + " bytes, read back and checked"));
  }

  void emptyInputsAreCopiedAndPacked() {
    BuildWorkspace work{QByteArray(), QByteArray()};
    work.request.arenaScript.clear();
    const QStringList log = work.build();
    QVERIFY(log.contains("Caching ScreenShot file...(0B)"));
    QVERIFY(log.contains("Caching BSP file...(0B)"));
    QCOMPARE(log.last(), QStringLiteral("dm1.pk3 Done."));
    for (const QString& staged : {work.arena(), work.shot(), work.map()}) {
      QVERIFY2(QFileInfo(staged).isFile() && QFileInfo(staged).size() == 0, qPrintable(staged));
    }
    QCOMPARE(readPackage(work.package()), expectedEntries(work));
  }

  void failedStepIsOneLineAndKeepsWhatWasStaged() {
    struct Case {
      const char* name;
      std::function<void(BuildWorkspace&)> arrange;
      std::function<QString(const BuildWorkspace&)> expectedLine;
      QStringList stagedBefore;  // files the build had written when the step failed
    };
    const QList<Case> cases{
        // Inputs are found unreadable before anything is staged.
        {"map gone since it was picked",
         [](BuildWorkspace& w) { QFile::remove(w.mapPath); },
         [](const BuildWorkspace& w) {
           return "Build failed: could not read \"" + w.mapPath + "\": No such file or directory.";
         },
         {}},
        {"map never chosen",
         [](BuildWorkspace& w) { w.request.BSP_File.clear(); },
         [](const BuildWorkspace&) { return QStringLiteral("Build failed: no BSP map has been set."); },
         {}},
        {"screenshot never chosen",
         [](BuildWorkspace& w) { w.request.SS_File.clear(); },
         [](const BuildWorkspace&) { return QStringLiteral("Build failed: no screenshot has been set."); },
         {}},
        {"a folder where the staged map goes",
         [](BuildWorkspace& w) { QDir().mkpath(w.map()); },
         [](const BuildWorkspace& w) { return "Build failed: could not write \"" + w.map() + "\": Is a directory."; },
         {"scripts/dm1.arena", "gfx/menus/levelshots/dm1.jpg"}},
        {"a file where the staging folder goes",
         [](BuildWorkspace& w) {
           QDir().mkpath(w.staged("gfx/menus"));
           writeFile(w.staged("gfx/menus/levelshots"), "not a folder");
         },
         [](const BuildWorkspace& w) {
           return "Build failed: could not create the folder \"" + w.staged("gfx/menus/levelshots") +
                  "\": Not a directory.";
         },
         {"scripts/dm1.arena"}},
    };
    for (const Case& test : cases) {
      BuildWorkspace work;
      test.arrange(work);
      const QStringList log = work.build();
      QCOMPARE(work.outcome.ending, BuildOutcome::Ending::Failed);
      QCOMPARE(log.last(), test.expectedLine(work));
      QCOMPARE(log.filter("Build failed").size(), 1);
      for (const QString& staged : test.stagedBefore) QVERIFY2(QFileInfo::exists(work.staged(staged)), test.name);
      if (test.stagedBefore.isEmpty()) QVERIFY2(QDir(work.appDir.path()).isEmpty(), test.name);
      QVERIFY2(!QFileInfo::exists(work.appDir.filePath("PK3")), test.name);
    }
  }

  void failedAdditionLeavesThePackageAsItWas() {
    BuildWorkspace work{QByteArray::fromStdString(mapBytes(100, 1))};
    work.request.deleteDuplicates = true;
    work.build();
    const QByteArray before = fileBytes(work.package());
    writeFile(work.mapPath, QByteArray::fromStdString(mapBytes(200, 2)));
    ZipFailingSecondAddition zip;
    const QStringList log = work.build(&zip);
    QCOMPARE(zip.calls, 2);
    QCOMPARE(log.mid(log.size() - 2), QStringList({"Packing /gfx/menus/levelshots/dm1.jpg",
                                                   "Build failed: could not add \"" + work.shot() + "\" to \"" +
                                                       work.package() + "\": No space left on device."}));
    QCOMPARE(fileBytes(work.package()), before);
  }

  void packagePathHoldingSomethingElseIsReportedAndLeftAlone() {
    BuildWorkspace work;
    QDir(work.appDir.path()).mkpath("PK3");
    writeFile(work.package(), "my notes, not an archive");

    const QStringList log = work.build();
    QCOMPARE(log.mid(6), QStringList({packingLines(1)[0], packingLines(1)[1],
                                      "Build failed: could not add \"" + work.map() + "\" as \"maps/dm1.bsp\" to \"" +
                                          work.package() + "\": Not a zip archive."}));
    QCOMPARE(fileBytes(work.package()), QByteArray("my notes, not an archive"));
    QCOMPARE(fileBytes(work.map()), fileBytes(work.mapPath));
    QCOMPARE(QDir(work.appDir.filePath("PK3")).entryList(QDir::Files | QDir::Hidden), QStringList({"dm1.pk3"}));
  }

  void unsafeWorkNamesAreRefusedBeforeAnythingIsWritten_data() {
    QTest::addColumn<QString>("workName");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << ""
                           << "is empty";
    QTest::newRow("dot") << "."
                         << "names a folder, not a file";
    QTest::newRow("dot dot") << ".."
                             << "names a folder, not a file";
    QTest::newRow("climbs out") << "../../x"
                                << "contains \"/\"";
    QTest::newRow("subfolder") << "a/b"
                               << "contains \"/\"";
    QTest::newRow("backslash") << "a\\b"
                               << "contains \"\\\"";
    QTest::newRow("tab") << "a\tb"
                         << "contains a control character";
    QTest::newRow("C1 control") << QString::fromUtf8("a\u0085b") << "contains a control character";
  }
  void unsafeWorkNamesAreRefusedBeforeAnythingIsWritten() {
    QFETCH(QString, workName);
    QFETCH(QString, reason);
    BuildWorkspace work;
    work.request.Work_Name = workName.toStdString();
    const QString refusal = "Build refused: the work name \"" + workName + "\" " + reason + ".";
    QCOMPARE(work.build(), QStringList({kSeparator, refusal}));
    QCOMPARE(work.outcome.ending, BuildOutcome::Ending::Stopped);
    QVERIFY(QDir(work.appDir.path()).isEmpty());
    // The dry run gives the same line.
    const auto plan = planBuild(work.request, DiskFileSystem());
    QCOMPARE(QString::fromStdString(std::get<std::string>(plan)), refusal);
  }

  // Entries carry their input's time (the arena script takes the map's), or
  // SOURCE_DATE_EPOCH when it is set; never the time of the build or of the
  // staged copies. Clamped to what the zip format holds.
  void entryTimesComeFromTheInputs_data() {
    QTest::addColumn<QByteArray>("sourceDateEpoch");
    QTest::addColumn<QString>("mapTime");
    QTest::addColumn<QString>("shotTime");
    QTest::newRow("file times") << QByteArray() << "2021-03-04 05:06:08"
                                << "2019-11-30 23:59:58";
    QTest::newRow("SOURCE_DATE_EPOCH") << QByteArray("1700000000") << "2023-11-14 22:13:20"
                                       << "2023-11-14 22:13:20";
    QTest::newRow("before 1980") << QByteArray("0") << "1980-01-01 00:00:00"
                                 << "1980-01-01 00:00:00";
  }
  void entryTimesComeFromTheInputs() {
    QFETCH(QByteArray, sourceDateEpoch);
    QFETCH(QString, mapTime);
    QFETCH(QString, shotTime);
    BuildWorkspace work;
    const auto setTime = [](const QString& path, const char* utc) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(QDateTime::fromString(utc, Qt::ISODate), QFileDevice::FileModificationTime));
    };
    setTime(work.mapPath, "2021-03-04T05:06:08Z");
    setTime(work.shotPath, "2019-11-30T23:59:59Z");  // the format counts in steps of two seconds
    if (!sourceDateEpoch.isEmpty()) qputenv("SOURCE_DATE_EPOCH", sourceDateEpoch);
    work.build();
    qunsetenv("SOURCE_DATE_EPOCH");
    QVERIFY(work.outcome.packaged());

    const QMap<QString, QString> expected{
        {"maps/dm1.bsp", mapTime}, {"gfx/menus/levelshots/dm1.jpg", shotTime}, {"scripts/dm1.arena", mapTime}};
    const QJsonArray entries = inspectPackage(work.package())["entries"].toArray();
    QCOMPARE(entries.size(), 3);
    for (const QJsonValue& entry : entries) {
      const QString name = entry["name"].toString();
      QCOMPARE(entry["date_time"].toString(), expected.value(name));
      // Nothing else that could differ between machines or runs: a plain file's
      // mode whatever the input's, no extra fields (no second time stamp).
      QCOMPARE(entry["external_attr"].toInteger(), qint64(0100644) << 16);
      QCOMPARE(entry["central_extra_ids"].toArray(), QJsonArray());
      QCOMPARE(entry["local"]["extra_ids"].toArray(), QJsonArray());
    }
  }

  void malformedSourceDateEpochFailsTheBuild() {
    BuildWorkspace work;
    qputenv("SOURCE_DATE_EPOCH", "yesterday");
    const QStringList log = work.build();
    qunsetenv("SOURCE_DATE_EPOCH");
    QCOMPARE(log.last(),
             "Build failed: SOURCE_DATE_EPOCH is \"yesterday\", not a count of seconds since "
             "1970-01-01 00:00 UTC.");
    QVERIFY(!QFile::exists(work.package()));
  }

  // Asked to stop, the build ends at the next safe point: at a step's start,
  // or while libzip writes the new archive. The old package stays as it was,
  // every staged file is whole, and no temporary file is left.
  void stopEndsTheBuildAtASafePoint_data() {
    QTest::addColumn<QString>("askedAt");  // a log line, or "writing"
    QTest::newRow("staging the screenshot") << "Building arena file...";
    QTest::newRow("packing the map") << "Packing /maps/dm1.bsp";
    QTest::newRow("writing the archive") << "writing";
  }
  void stopEndsTheBuildAtASafePoint() {
    QFETCH(QString, askedAt);
    BuildWorkspace work;
    QDir().mkpath(work.appDir.filePath("PK3"));
    QVERIFY(writePackage(work.package(), {{"maps/old.bsp", "an earlier map"}}));
    const QByteArray before = fileBytes(work.package());
    std::stop_source stop;
    HookedLog log;
    if (askedAt != "writing") {
      log.after = [&] {
        if (log.lines.last() == askedAt) stop.request_stop();
      };
    }
    // Past the last addition, only the archive's writing reports progress.
    const std::uint64_t arenaSize = work.request.arenaScript.size();
    const WorkWatch watch{stop.get_token(), [&](std::uint64_t done, std::uint64_t total) {
                            if (askedAt == "writing" && done > 0 && total != arenaSize &&
                                log.lines.last() == "Packing /scripts/dm1.arena") {
                              stop.request_stop();
                            }
                          }};
    XZip zip;
    DiskFileSystem disk;
    const QStringList lines = work.build(log, zip, disk, watch);

    QCOMPARE(lines.last(), QStringLiteral("Build stopped before it was done: dm1.pk3 is left as it was."));
    QCOMPARE(work.outcome.ending, BuildOutcome::Ending::Stopped);
    QCOMPARE(fileBytes(work.package()), before);
    QCOMPARE(QDir(work.appDir.filePath("PK3")).entryList(QDir::Files | QDir::Hidden), QStringList{"dm1.pk3"});
    for (const char* folder : {"scripts", "gfx/menus/levelshots", "maps"}) {
      for (const QString& name : QDir(work.staged(folder)).entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY2(name.startsWith("dm1."), qPrintable(name));
      }
    }
    QCOMPARE(fileBytes(work.arena()), QByteArray::fromStdString(work.request.arenaScript));
    if (QFileInfo::exists(work.map())) QCOMPARE(fileBytes(work.map()), fileBytes(work.mapPath));
  }

  // Each step's progress runs from its start to its end and never past it.
  void progressReachesTheEndOfEachStep() {
    BuildWorkspace work(QByteArray::fromStdString(mapBytes(12 << 20, 3)));  // large enough to be deflated in parts
    QList<QPair<std::uint64_t, std::uint64_t>> reports;
    const WorkWatch watch{{}, [&](std::uint64_t done, std::uint64_t total) { reports.append({done, total}); }};
    XZip zip;
    DiskFileSystem disk;
    RecordingLog log;
    work.build(log, zip, disk, watch);
    QVERIFY(work.outcome.packaged());
    for (const auto& [done, total] : reports) QVERIFY(done <= total);
    const std::uint64_t mapSize = 12 << 20;
    QVERIFY(reports.contains({0, mapSize}));
    QVERIFY(reports.contains({mapSize / 2, mapSize}) || reports.size() > 6);  // a part done midway
    QVERIFY(reports.contains({mapSize, mapSize}));
    QCOMPARE(reports.last().first, reports.last().second);  // the read-back, done
  }

  void dryRunListsWhatTheBuildWritesAndWritesNothing() {
    BuildWorkspace work;
    const auto plan = std::get<BuildPlan>(planBuild(work.request, DiskFileSystem()));
    QVERIFY(QDir(work.appDir.path()).isEmpty());
    const auto asList = [](const std::vector<BuildPlan::File>& files) {
      QStringList lines;
      for (const BuildPlan::File& file : files)
        lines << QString::fromStdString(file.path) + " " + QString::number(file.bytes);
      return lines;
    };
    const QString arenaSize = QString::number(work.request.arenaScript.size());
    QCOMPARE(asList(plan.staged),
             QStringList({work.arena() + " " + arenaSize, work.shot() + " " + sizeOf(work.shotPath),
                          work.map() + " " + sizeOf(work.mapPath)}));
    QCOMPARE(asList(plan.entries),
             QStringList({"maps/dm1.bsp " + sizeOf(work.mapPath),
                          "gfx/menus/levelshots/dm1.jpg " + sizeOf(work.shotPath), "scripts/dm1.arena " + arenaSize}));
    QCOMPARE(QString::fromStdString(plan.package), work.package());

    // The plan stops where the build would, with the build's own line.
    work.build();
    QCOMPARE(std::get<std::string>(planBuild(work.request, DiskFileSystem())), "Found duplicate: /output/dm1.arena");
    work.request.deleteDuplicates = true;
    QFile::remove(work.mapPath);
    QCOMPARE(QString::fromStdString(std::get<std::string>(planBuild(work.request, DiskFileSystem()))),
             "Build failed: could not read \"" + work.mapPath + "\": No such file or directory.");
  }
};

QTEST_APPLESS_MAIN(PackageBuildTest)
#include "tst_package_build.moc"
