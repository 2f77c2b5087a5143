// A build is all or nothing: whatever fails, the package and every staged file
// are the old version or the new one, and nothing is left behind.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include "io/BuildLock.h"
#include "io/FileError.h"
#include "package/PackageMembers.h"
#include "support/PackageReader.h"
#include "support/QtBuildWorkspace.h"

namespace {

QByteArray randomBytes(int size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator random(seed);
  for (char& byte : bytes) byte = static_cast<char>(random.generate());
  return bytes;
}

// The program folder's files with their bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
  }
  return files;
}

// A workspace built once with old inputs, then given new ones to build over them.
struct OldAndNew {
  OldAndNew() : work(randomBytes(6000, 1), randomBytes(2000, 2)) {
    work.request.deleteDuplicates = true;
    work.build();
    old = filesUnder(work.appDir.path());
    writeFile(work.mapPath, randomBytes(5000, 3));
    writeFile(work.shotPath, randomBytes(2500, 4));
    work.request.arenaScript = "{\r\nmap \"dm1\"\r\nlongname \"new\"\r\n}";
  }

  void restoreOld() {
    QDir(work.appDir.path()).removeRecursively();
    for (auto file = old.cbegin(); file != old.cend(); ++file) {
      QDir().mkpath(QFileInfo(work.appDir.filePath(file.key())).path());
      writeFile(work.appDir.filePath(file.key()), file.value());
    }
  }

  // Every file is its old or its new version, and no other file is there.
  void checkOldOrNew(const QString& fault) const {
    const QMap<QString, QByteArray> now = filesUnder(work.appDir.path());
    QCOMPARE(now.keys(), old.keys());
    const QMap<QString, QByteArray> fresh{
        {"output/maps/dm1.bsp", fileBytes(work.mapPath)},
        {"output/gfx/menus/levelshots/dm1.jpg", fileBytes(work.shotPath)},
        {"output/scripts/dm1.arena", QByteArray::fromStdString(work.request.arenaScript)}};
    for (auto file = fresh.cbegin(); file != fresh.cend(); ++file) {
      QVERIFY2(now[file.key()] == old[file.key()] || now[file.key()] == file.value(), qPrintable(fault + file.key()));
    }
    if (now["PK3/dm1.pk3"] != old["PK3/dm1.pk3"]) {
      const QMap<QString, QByteArray> package = readPackage(work.package());
      QCOMPARE(package.value("maps/dm1.bsp"), fileBytes(work.mapPath));
      QCOMPARE(package.value("gfx/menus/levelshots/dm1.jpg"), fileBytes(work.shotPath));
      QCOMPARE(package.value("scripts/dm1.arena"), fresh["output/scripts/dm1.arena"]);
    }
  }

  BuildWorkspace work;
  QMap<QString, QByteArray> old;
};

// The real file system, failing its n-th change the way a full disk would.
class FailingFileSystem : public DiskFileSystem {
 public:
  explicit FailingFileSystem(int failAt) : failAt_(failAt) {}
  void writeAll(const std::string& path, std::string_view bytes) override {
    count(path);
    DiskFileSystem::writeAll(path, bytes);
  }
  void copyFile(const std::string& source, const std::string& target) override {
    count(target);
    DiskFileSystem::copyFile(source, target);
  }
  void makeFolders(const std::string& path) override {
    count(path);
    DiskFileSystem::makeFolders(path);
  }

 private:
  void count(const std::string& path) {
    if (++calls_ == failAt_) throw FileError("could not write", path, systemReason(ENOSPC));
  }
  int failAt_;
  int calls_ = 0;
};

// Runs the build in a child process whose files cannot grow past `limit` bytes.
BuildOutcome::Ending buildWithFileSizeLimit(BuildWorkspace& work, rlim_t limit) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the process
    const rlimit fileSize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    work.build();
    ::_exit(static_cast<int>(work.outcome.ending));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? static_cast<BuildOutcome::Ending>(WEXITSTATUS(status)) : BuildOutcome::Ending::Failed;
}

}  // namespace

class BuildFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyFailedChangeLeavesOldOrNew() {
    OldAndNew state;
    int failAt = 1;
    for (;; ++failAt) {
      state.restoreOld();
      FailingFileSystem files(failAt);
      const QStringList log = state.work.build(nullptr, &files);
      const QString fault = "change " + QString::number(failAt) + ": ";
      if (state.work.outcome.packaged()) break;
      QVERIFY2(log.last().endsWith(": No space left on device."), qPrintable(fault + log.last()));
      state.checkOldOrNew(fault);
    }
    QVERIFY(failAt > 5);  // every folder and file change of the build was tried
  }

  void fullDiskAtEveryByteLeavesOldOrNew() {
    OldAndNew state;
    const qint64 largest = QFileInfo(state.work.package()).size() + 2000;
    int failures = 0;
    for (qint64 limit = 0; limit <= largest; limit += 173) {
      state.restoreOld();
      const BuildOutcome::Ending ending = buildWithFileSizeLimit(state.work, static_cast<rlim_t>(limit));
      const QString fault = "limit " + QString::number(limit) + ": ";
      QVERIFY2(ending != BuildOutcome::Ending::Stopped, qPrintable(fault));
      if (ending == BuildOutcome::Ending::Failed) ++failures;
      state.checkOldOrNew(fault);
    }
    QVERIFY(failures > 10);
  }

  void inputTooLargeForTheGameIsRefusedBeforeStaging() {
    BuildWorkspace work;
    QFile map(work.mapPath);
    QVERIFY(map.resize(qint64(5) << 30));  // sparse: costs no disk
    const QStringList log = work.build();
    QCOMPARE(log.last(), "Build refused: \"" + work.mapPath +
                             "\" is 5368709120 bytes; the game cannot read packages of 4 GiB or more.");
    QCOMPARE(work.outcome.ending, BuildOutcome::Ending::Stopped);
    QVERIFY(QDir(work.appDir.path()).isEmpty());
  }

  // Custom files found by discovery count toward the package's size as the staged ones do.
  void extraEntriesCountTowardThePackageSize() {
    BuildWorkspace work;
    const QString texture = work.inputs.filePath("huge.tga");
    QFile huge(texture);
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 30));  // sparse: costs no disk
    QFile(work.mapPath).resize(qint64(2) << 30);
    work.request.extras = {{texture.toStdString(), "textures/mymap/huge.tga"}};
    const QStringList log = work.build();
    QVERIFY2(log.last().startsWith("Build refused: the inputs come to "), qPrintable(log.last()));
    QVERIFY(QDir(work.appDir.path()).isEmpty());
  }

  void leftoversOfAKilledBuildAreRemovedByTheNext() {
    BuildWorkspace work;
    const QStringList leftovers{"output/maps/.dm1.bsp.cratewright-Ab12Cd",
                                "output/scripts/.dm1.arena.cratewright-Zz9Yy8", "PK3/.dm1.pk3.cratewright-Qw3rTy",
                                "PK3/.dm1.pk3.cratewright-Qw3rTy.Zx9Yv8"};
    const QStringList strangers{"PK3/dm1.pk3.backup", "PK3/.dm2.pk3.cratewright-Qw3rTy",
                                "output/maps/.dm10.bsp.cratewright-1", "output/scripts/.dm1.arena.cratewright-notes"};
    for (const QString& file : leftovers + strangers) {
      QDir().mkpath(QFileInfo(work.appDir.filePath(file)).path());
      writeFile(work.appDir.filePath(file), "left behind");
    }
    QCOMPARE(work.build().last(), QStringLiteral("dm1.pk3 Done."));
    QStringList expected = strangers + QStringList{"PK3/dm1.pk3", "output/gfx/menus/levelshots/dm1.jpg",
                                                   "output/maps/dm1.bsp", "output/scripts/dm1.arena"};
    expected.sort();
    QCOMPARE(QStringList(filesUnder(work.appDir.path()).keys()), expected);
  }

  void secondBuildOfThePackageStopsAndTouchesNothing() {
    BuildWorkspace work;
    work.build();
    const QStringList builtFiles = filesUnder(work.appDir.path()).keys();
    work.request.deleteDuplicates = true;
    {
      const auto other = BuildLock::take(buildLockPath(work.request.App_Dir, "dm1"), std::chrono::milliseconds(0));
      QVERIFY(other);
      const QMap<QString, QByteArray> before = filesUnder(work.appDir.path());
      QCOMPARE(work.build().last(),
               QStringLiteral("Build stopped: another build of dm1.pk3 is running; try again when it has finished."));
      QCOMPARE(work.outcome.ending, BuildOutcome::Ending::Stopped);
      QCOMPARE(filesUnder(work.appDir.path()), before);
    }
    QCOMPARE(work.build().last(), QStringLiteral("dm1.pk3 Done."));
    QCOMPARE(filesUnder(work.appDir.path()).keys(), builtFiles);  // the lock went with its build
  }

  void buildsRacingForOnePackageNeverMixIt() {
    BuildWorkspace work;
    // Each build packs its own map and description, so a mixed package shows.
    QList<QProcess*> builds;
    QList<QByteArray> maps;
    for (int run = 0; run < 6; ++run) {
      const QString folder = work.inputs.filePath("run" + QString::number(run));
      QDir().mkpath(folder);
      maps << QByteArray::fromStdString(mapBytes(3 << 20, 100 + run));
      writeFile(folder + "/dm1.bsp", maps.last());
      auto* build = new QProcess(this);
      build->start(QStringLiteral(PACK_PROGRAM),
                   {"-q", "-r", "-C", work.appDir.path(), "-d", "run " + QString::number(run), "-l",
                    QString::number(run % 2 ? 9 : 1), folder + "/dm1.bsp", work.shotPath});
      builds << build;
    }
    for (QProcess* build : builds) {
      QVERIFY(build->waitForFinished(120000));
      const QString err = QString::fromUtf8(build->readAllStandardError());
      QVERIFY2(build->exitCode() == 0 || err.startsWith("Build stopped: another build of dm1.pk3 is running"),
               qPrintable(err));
    }
    const QMap<QString, QByteArray> entries = readPackage(work.package());
    QCOMPARE(entries.size(), 3);
    const qsizetype winner = maps.indexOf(entries.value("maps/dm1.bsp"));
    QVERIFY(winner >= 0);
    const QByteArray description = "longname \"run " + QByteArray::number(winner) + "\"";
    QVERIFY(entries.value("scripts/dm1.arena").contains(description));
    QCOMPARE(fileBytes(work.map()), maps[winner]);
    QVERIFY(fileBytes(work.arena()).contains(description));
  }

  void mapsAreBuiltWithinAFixedAddressSpace_data() {
    QTest::addColumn<int>("mapMiB");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failure");
    // Past the size held whole, the map is streamed and fits any limit; below it,
    // a limit too tight to hold it fails the build with one line.
    QTest::newRow("streamed") << 300 << 0 << "";
    QTest::newRow("held whole") << 200 << 1 << "not enough memory";
  }
  void mapsAreBuiltWithinAFixedAddressSpace() {
#ifdef CRATEWRIGHT_SANITIZE
    QSKIP("AddressSanitizer reserves terabytes of address space for its shadow: no address-space limit fits it");
#endif
    QFETCH(int, mapMiB);
    QFETCH(int, status);
    QFETCH(QString, failure);
    BuildWorkspace work;
    QFile map(work.mapPath);
    QVERIFY(map.resize(qint64(mapMiB) << 20));  // sparse zeros
    QProcess build;
    build.start("prlimit", {"--as=" + QString::number(qint64(150) << 20), QStringLiteral(PACK_PROGRAM), "-q", "-C",
                            work.appDir.path(), work.mapPath, work.shotPath});
    QVERIFY(build.waitForFinished(300000));
    QCOMPARE(build.exitStatus(), QProcess::NormalExit);
    QCOMPARE(build.exitCode(), status);
    const QString err = QString::fromUtf8(build.readAllStandardError());
    if (status != 0) {
      QVERIFY2(err.startsWith("Build failed: ") && err.contains(failure) && err.count('\n') == 1, qPrintable(err));
      return;
    }
    QCOMPARE(err, QString());
    const QJsonObject inspected = inspectPackage(work.package());
    QVERIFY(inspected["first_bad_entry"].isNull());
    for (const QJsonValue& entry : inspected["entries"].toArray()) {
      if (entry["name"].toString() == "maps/dm1.bsp") QCOMPARE(entry["size"].toInteger(), qint64(mapMiB) << 20);
    }
  }
};

QTEST_APPLESS_MAIN(BuildFaultsTest)
#include "tst_build_faults.moc"
