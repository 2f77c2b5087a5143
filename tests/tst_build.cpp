// "Make PK3" end to end through the window: staging, packing, and every way it can fail.
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QtTest>

#include "package/FileError.h"
#include "package/XZip.h"
#include "shell/Pictures.h"
#include "support/PackageReader.h"
#include "support/TestWindow.h"

namespace {

const QString kSeparator(114, QLatin1Char('-'));
const QByteArray kDefaultArena = "{\r\nmap \"dm1\"\r\nlongname \"Description\"\r\ntype \"dm tdm ctf elim inf\"\r\n}";

// Something shaped like a compiled map: repetitive lumps with noise between them.
QByteArray mapBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes;
  while (bytes.size() < size) {
    bytes += "textures/base_wall/concrete_dark ";
    bytes += QByteArray::number(random.generate() % 1000);
  }
  bytes.truncate(size);
  return bytes;
}

// A window with a map, a screenshot and a composed arena script, ready to build.
class Project {
 public:
  explicit Project(const QByteArray& map = mapBytes(200000, 1), bool chooseScreenshot = true,
                   Form1::Platform platform = {})
      : window(std::move(platform)) {
    mapPath = inputs.filePath("dm1.bsp");
    shotPath = inputs.filePath("level shot.jpg");
    writeFile(mapPath, map);
    QImage shot(128, 96, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    shot.save(shotPath, "JPEG");
    window.picker->answer(mapPath.toStdString());
    window.picker->answer(shotPath.toStdString());
    window.click("BSP_Pick");
    if (chooseScreenshot) window.click("SS_Pick");
    window.click("Make_Script");
  }

  // Presses "Make PK3" and returns the lines it logged.
  QStringList build() const {
    const qsizetype before = window.log().size();
    window.click("Build_OK");
    return window.log().mid(before);
  }

  QString staged(const QString& relative) const { return window.path("output/" + relative); }
  QString package() const { return window.path("PK3/dm1.pk3"); }
  QString arena() const { return staged("scripts/dm1.arena"); }
  QString shot() const { return staged("gfx/menus/levelshots/dm1.jpg"); }
  QString map() const { return staged("maps/dm1.bsp"); }

  TestWindow window;
  QTemporaryDir inputs;
  QString mapPath;
  QString shotPath;
};

QString sizeOf(const QString& path) {
  return QString::number(QFileInfo(path).size());
}

QStringList packingLines(int level) {
  return {"Creating PK3, Compression level " + QString::number(level) + " ...", "Packing /maps/dm1.bsp",
          "Packing /gfx/menus/levelshots/dm1.jpg", "Packing /scripts/dm1.arena"};
}

QStringList closingLines(const QString& package) {
  return {"Result: dm1.pk3 holds 3 entries, " + sizeOf(package) + " bytes", "dm1.pk3 Done."};
}

QJsonObject entryNamed(const QJsonObject& inspected, const QString& name) {
  for (const QJsonValue& entry : inspected["entries"].toArray()) {
    if (entry["name"].toString() == name) return entry.toObject();
  }
  return {};
}

// The real component, failing its second addition the way a full disk would.
class ZipFailingSecondAddition : public XZip {
 public:
  explicit ZipFailingSecondAddition(int& calls) : calls_(calls) {}
  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override {
    if (++calls_ == 2) throw FileError("could not add \"" + source + "\" to", package, "No space left on device");
    XZip::AddToArchive(source, package, replaceExisting, folderInArchive, level);
  }

 private:
  int& calls_;
};

}  // namespace

class BuildTest : public QObject {
  Q_OBJECT

 private slots:
  void firstBuildStagesAndPacksTheThreeFiles() {
    Project project;
    const QStringList log = project.build();

    QCOMPARE(log,
             QStringList({kSeparator, "Building arena file...",
                          "Caching ScreenShot file...(" + sizeOf(project.shotPath) + "B)",
                          "Writting screenshot file from cache...",
                          "Caching BSP file...(" + sizeOf(project.mapPath) + "B)", "Writting BSP file from cache..."}) +
                 packingLines(1) + closingLines(project.package()));
    QCOMPARE(fileBytes(project.arena()), kDefaultArena);
    QCOMPARE(fileBytes(project.shot()), fileBytes(project.shotPath));
    QCOMPARE(fileBytes(project.map()), fileBytes(project.mapPath));
    QCOMPARE(project.window.get<QLabel>("SS_Ex")->pixmap().toImage(), placeholderPicture().toImage());
    QCOMPARE(project.window.get<QListWidget>("SS")->item(0)->text(), project.shotPath);

    const QMap<QString, QByteArray> expected{{"maps/dm1.bsp", fileBytes(project.mapPath)},
                                             {"gfx/menus/levelshots/dm1.jpg", fileBytes(project.shotPath)},
                                             {"scripts/dm1.arena", kDefaultArena}};
    QCOMPARE(readPackage(project.package()), expected);

    // What a loader that knows only plain zip needs: no folders, no data
    // descriptors, no zip64, stored or deflated entries with intact data.
    const QJsonObject inspected = inspectPackage(project.package());
    QVERIFY(inspected["first_bad_entry"].isNull());
    QCOMPARE(inspected["entries"].toArray().size(), 3);
    for (const QJsonValue& entry : inspected["entries"].toArray()) {
      const QString name = entry["name"].toString();
      QCOMPARE(entry["sha256"].toString(), sha256(expected.value(name)));
      QVERIFY(entry["compress_type"].toInt() == 8 || entry["compress_type"].toInt() == 0);
      QCOMPARE(entry["flag_bits"].toInt() & 8, 0);
      QCOMPARE(entry["local"]["flag_bits"].toInt() & 8, 0);
      QVERIFY(entry["local"]["signature_ok"].toBool());
      QVERIFY2(!entry["central_extra_ids"].toArray().contains(1), qPrintable(name));
      QVERIFY2(!entry["local"]["extra_ids"].toArray().contains(1), qPrintable(name));
    }
  }

  void chosenLevelReachesTheArchive_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("deflateSpeedBits");  // general-purpose flag bits 1-2
    QTest::newRow("CMP1") << "Option1" << 1 << 4;
    QTest::newRow("CMP5") << "Option5" << 5 << 0;
    QTest::newRow("CMP9") << "Option9" << 9 << 2;
  }
  void chosenLevelReachesTheArchive() {
    QFETCH(QString, option);
    QFETCH(int, level);
    QFETCH(int, deflateSpeedBits);
    Project project;
    // Built first at another level, so the entries are replaced at the chosen one.
    project.window.click("OverW");
    project.window.click(level == 9 ? "Option1" : "Option9");
    project.build();
    project.window.click(qPrintable(option));
    const QStringList log = project.build();
    QCOMPARE(log.mid(9, 4), packingLines(level));
    const QJsonObject map = entryNamed(inspectPackage(project.package()), "maps/dm1.bsp");
    QCOMPARE(map["compress_type"].toInt(), 8);
    QCOMPARE(map["flag_bits"].toInt() & 6, deflateSpeedBits);
  }

  void rebuildWithTheBoxTickedReplacesEverything() {
    Project project;
    project.window.click("OverW");
    project.build();
    // A shorter map and a new description: nothing of the old ones may remain.
    writeFile(project.mapPath, mapBytes(1000, 2));
    project.window.get<QLineEdit>("mapdes")->setText("Second take");
    project.window.click("Make_Script");
    const QStringList log = project.build();

    QCOMPARE(log, QStringList({kSeparator, "Found duplicate, removing...", "Building arena file...",
                               "Caching ScreenShot file...(" + sizeOf(project.shotPath) + "B)", "Removing duplicate...",
                               "Writting screenshot file from cache...", "Caching BSP file...(1000B)",
                               "Removing duplicate...", "Writting BSP file from cache..."}) +
                      packingLines(1) + closingLines(project.package()));
    const QByteArray arena = "{\r\nmap \"dm1\"\r\nlongname \"Second take\"\r\ntype \"dm tdm ctf elim inf\"\r\n}";
    QCOMPARE(fileBytes(project.arena()), arena);
    QCOMPARE(fileBytes(project.map()), mapBytes(1000, 2));
    const QMap<QString, QByteArray> expected{{"maps/dm1.bsp", mapBytes(1000, 2)},
                                             {"gfx/menus/levelshots/dm1.jpg", fileBytes(project.shotPath)},
                                             {"scripts/dm1.arena", arena}};
    QCOMPARE(readPackage(project.package()), expected);
  }

  void stagedArenaWithTheBoxUntickedStopsTheBuild() {
    Project project;
    project.build();
    const QByteArray packageBefore = fileBytes(project.package());
    const QByteArray mapBefore = fileBytes(project.map());
    writeFile(project.mapPath, mapBytes(5000, 3));

    QCOMPARE(project.build(), QStringList({kSeparator, "Found duplicate: /output/dm1.arena"}));
    QCOMPARE(fileBytes(project.map()), mapBefore);
    QCOMPARE(fileBytes(project.package()), packageBefore);
    QCOMPARE(fileBytes(project.arena()), kDefaultArena);
  }

  void packageKeepsEntriesOfOtherNames() {
    Project project;
    QDir(project.window.appDir.path()).mkpath("PK3");
    zip_t* archive = zip_open(project.package().toLocal8Bit().constData(), ZIP_CREATE, nullptr);
    const char readme[] = "made by hand";
    zip_file_add(archive, "readme.txt", zip_source_buffer(archive, readme, sizeof readme - 1, 0), 0);
    zip_file_add(archive, "maps/dm1.bsp", zip_source_buffer(archive, readme, sizeof readme - 1, 0), 0);
    QCOMPARE(zip_close(archive), 0);

    project.build();
    const QMap<QString, QByteArray> entries = readPackage(project.package());
    QCOMPARE(entries.keys(),
             QStringList({"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "readme.txt", "scripts/dm1.arena"}));
    QCOMPARE(entries["readme.txt"], QByteArray("made by hand"));
    QCOMPARE(entries["maps/dm1.bsp"], fileBytes(project.mapPath));
    QCOMPARE(project.window.log().last(), QStringLiteral("dm1.pk3 Done."));
    QVERIFY(project.window.log().contains("Result: dm1.pk3 holds 4 entries, " + sizeOf(project.package()) + " bytes"));
  }

  void emptyInputsAreCopiedAndPacked() {
    Project project{QByteArray()};
    writeFile(project.shotPath, QByteArray());
    project.window.get<QPlainTextEdit>("Ar_Edit")->clear();
    const QStringList log = project.build();
    QVERIFY(log.contains("Caching ScreenShot file...(0B)"));
    QVERIFY(log.contains("Caching BSP file...(0B)"));
    QCOMPARE(log.last(), QStringLiteral("dm1.pk3 Done."));
    for (const QString& staged : {project.arena(), project.shot(), project.map()}) {
      QVERIFY2(QFileInfo(staged).isFile() && QFileInfo(staged).size() == 0, qPrintable(staged));
    }
    const QMap<QString, QByteArray> expected{
        {"maps/dm1.bsp", ""}, {"gfx/menus/levelshots/dm1.jpg", ""}, {"scripts/dm1.arena", ""}};
    QCOMPARE(readPackage(project.package()), expected);
  }

  void arenaFileIsTheEditorTextInWindows1252() {
    Project project;
    project.window.get<QPlainTextEdit>("Ar_Edit")->setPlainText(
        QString::fromUtf8("caf\u00e9 \u20ac5\u00a0x\nline two \u6f22 \U0001F600"));
    project.build();
    QCOMPARE(fileBytes(project.arena()), QByteArray("caf\xe9 \x80"
                                                    "5\xa0x\r\nline two ? ?"));
  }

  void failedStepIsOneLineAndKeepsWhatWasStaged() {
    struct Case {
      const char* name;
      std::function<void(Project&)> arrange;
      std::function<QString(const Project&)> expectedLine;
      QStringList stagedBefore;  // files the build had written when the step failed
    };
    const QList<Case> cases{
        {"map gone since it was picked",
         [](Project& p) { QFile::remove(p.mapPath); },
         [](const Project& p) {
           return "Build failed: could not read \"" + p.mapPath + "\": No such file or directory.";
         },
         {"scripts/dm1.arena", "gfx/menus/levelshots/dm1.jpg"}},
        {"a folder where the staged map goes",
         [](Project& p) { QDir().mkpath(p.map()); },
         [](const Project& p) { return "Build failed: could not write \"" + p.map() + "\": Is a directory."; },
         {"scripts/dm1.arena", "gfx/menus/levelshots/dm1.jpg"}},
        {"a file where the staging folder goes",
         [](Project& p) {
           QDir().mkpath(p.staged("gfx/menus"));
           writeFile(p.staged("gfx/menus/levelshots"), "not a folder");
         },
         [](const Project& p) {
           return "Build failed: could not create the folder \"" + p.staged("gfx/menus/levelshots") +
                  "\": Not a directory.";
         },
         {"scripts/dm1.arena"}},
    };
    for (const Case& test : cases) {
      Project project;
      test.arrange(project);
      const QStringList log = project.build();
      QVERIFY2(!log.isEmpty(), test.name);
      QCOMPARE(log.last(), test.expectedLine(project));
      QCOMPARE(log.filter("Build failed").size(), 1);
      for (const QString& staged : test.stagedBefore) QVERIFY2(QFileInfo::exists(project.staged(staged)), test.name);
      QVERIFY2(!QFileInfo::exists(project.package()), test.name);
      QVERIFY2(!QFileInfo::exists(project.window.path("PK3")), test.name);
      // The window goes on working.
      project.window.click("Make_Script");
      QCOMPARE(project.window.log().last(), QStringLiteral("Constructed arena script."));
    }
  }

  void failedAdditionEndsTheBuildAndKeepsEarlierOnes() {
    int calls = 0;
    Form1::Platform platform;
    platform.newZip = [&calls] { return std::make_unique<ZipFailingSecondAddition>(calls); };
    Project project(mapBytes(100, 1), true, std::move(platform));
    const QStringList log = project.build();
    QCOMPARE(calls, 2);
    QCOMPARE(log.mid(8), QStringList({"Packing /gfx/menus/levelshots/dm1.jpg",
                                      "Build failed: could not add \"" + project.shot() + "\" to \"" +
                                          project.package() + "\": No space left on device."}));
    QCOMPARE(readPackage(project.package()).keys(), QStringList({"maps/dm1.bsp"}));
  }

  void screenshotNeverChosenIsReported() {
    Project project(mapBytes(100, 1), false);
    const QStringList log = project.build();
    QCOMPARE(log.mid(1), QStringList({"Building arena file...", "Build failed: no screenshot has been set."}));
    QVERIFY(!QFileInfo::exists(project.map()));
  }

  void packagePathHoldingSomethingElseIsReportedAndLeftAlone() {
    Project project;
    QDir(project.window.appDir.path()).mkpath("PK3");
    writeFile(project.package(), "my notes, not an archive");

    const QStringList log = project.build();
    QCOMPARE(log.mid(6),
             QStringList({packingLines(1)[0], packingLines(1)[1],
                          "Build failed: could not add \"" + project.map() + "\" as \"maps/dm1.bsp\" to \"" +
                              project.package() + "\": Not a zip archive."}));
    QCOMPARE(fileBytes(project.package()), QByteArray("my notes, not an archive"));
    QCOMPARE(fileBytes(project.map()), fileBytes(project.mapPath));
    QCOMPARE(QDir(project.window.path("PK3")).entryList(QDir::Files | QDir::Hidden), QStringList({"dm1.pk3"}));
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
    Project project;
    if (workName.isEmpty()) {
      // The composer refuses an empty map name; a map path ending in a separator gets there.
      project.window.picker->answer(project.inputs.filePath("maps/").toStdString());
      project.window.click("BSP_Pick");
    } else {
      project.window.get<QLineEdit>("mapname")->setText(workName);
      project.window.click("Make_Script");
    }
    QCOMPARE(QString::fromStdString(project.window.form->state().Work_Name), workName);

    QCOMPARE(project.build(),
             QStringList({kSeparator, "Build refused: the work name \"" + workName + "\" " + reason + "."}));
    QVERIFY(QDir(project.window.appDir.path()).isEmpty());
  }
};

QTEST_MAIN(BuildTest)
#include "tst_build.moc"
