// "Make PK3" through the window: what the window reads, shows and reports. The
// build's own rules are proven on the core in tst_package_build.
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <future>

#include "shell/Pictures.h"
#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/PackageReader.h"
#include "support/SampleFiles.h"
#include "support/TestWindow.h"
#include "zip/XZip.h"

namespace {

const QString kSeparator(114, QLatin1Char('-'));
const QByteArray kDefaultArena = "{\r\nmap \"dm1\"\r\nlongname \"Description\"\r\ntype \"dm tdm ctf elim inf\"\r\n}";

// A window with a map, a screenshot and a composed arena script, ready to build.
class Project {
 public:
  explicit Project(bool chooseScreenshot = true, Form1::Platform platform = {}) : window(std::move(platform)) {
    mapPath = inputs.filePath("dm1.bsp");
    shotPath = inputs.filePath("level shot.jpg");
    writeFile(mapPath, QByteArray::fromStdString(loadableMap(200000)));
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

  bool previewShowsPlaceholder() const {
    return window.get<QLabel>("SS_Ex")->pixmap().toImage() == placeholderPicture().toImage();
  }

  QString staged(const QString& relative) const { return window.path("output/" + relative); }
  QString package() const { return window.path("PK3/dm1.pk3"); }

  TestWindow window;
  QTemporaryDir inputs;
  QString mapPath;
  QString shotPath;
};

// Sets an environment variable (unsets it for a null value) for one scope.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const QString& value) : name_(name), old_(qEnvironmentVariable(name)) {
    had_ = qEnvironmentVariableIsSet(name);
    value.isNull() ? qunsetenv(name) : qputenv(name, value.toUtf8());
  }
  ~EnvironmentOverride() { had_ ? qputenv(name_, old_.toUtf8()) : qunsetenv(name_); }

 private:
  const char* name_;
  QString old_;
  bool had_ = false;
};

// The real component, holding the build at its first addition until the test
// opens the gate.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<bool> reached = false;

  Form1::Platform platform() {
    return {.fPicker = nullptr,
            .files = nullptr,
            .newZip = [this] { return std::make_unique<GatedZip>(*this); },
            .programFolder = nullptr};
  }

  class GatedZip : public XZip {
   public:
    explicit GatedZip(Gate& gate) : gate_(gate) {}
    void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                      const std::string& folderInArchive, int level) override {
      if (!gate_.reached.exchange(true)) {
        watch_.report(2, 5);  // the running step shows a figure while it waits
        gate_.opened.wait();
      }
      XZip::AddToArchive(source, package, replaceExisting, folderInArchive, level);
    }

   private:
    Gate& gate_;
  };
};

const QString kBuildRunning = QStringLiteral("A build is running: wait until it has finished.");

}  // namespace

class BuildTest : public QObject {
  Q_OBJECT

 private slots:
  void buildPacksWhatTheWindowShows() {
    Project project;
    project.window.click("Option9");
    const QStringList log = project.build();

    QCOMPARE(log.first(), kSeparator);
    QCOMPARE(log.mid(6, 2), QStringList({"Creating PK3, Compression level 9 ...", "Packing /maps/dm1.bsp"}));
    QCOMPARE(log.last(), QStringLiteral("dm1.pk3 Done."));
    QCOMPARE(log.size(), 13);
    const QMap<QString, QByteArray> expected{{"maps/dm1.bsp", fileBytes(project.mapPath)},
                                             {"gfx/menus/levelshots/dm1.jpg", fileBytes(project.shotPath)},
                                             {"scripts/dm1.arena", kDefaultArena}};
    QCOMPARE(readPackage(project.package()), expected);
    // The preview goes back to the placeholder; the list keeps the screenshot for the next build.
    QVERIFY(project.previewShowsPlaceholder());
    QCOMPARE(project.window.get<QListWidget>("SS")->item(0)->text(), project.shotPath);
  }

  // An installed window may not write beside itself: it works in the per-user
  // folder instead, says so once after the banner, and its dialogs open there.
  void readOnlyProgramFolderGivesWayToThePerUserFolder_data() {
    QTest::addColumn<QString>("xdgDataHome");  // below the home folder; null: unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_DATA_HOME") << "data"
                                   << "data/cratewright";
    QTest::newRow("default") << QString() << ".local/share/cratewright";
  }
  void readOnlyProgramFolderGivesWayToThePerUserFolder() {
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const EnvironmentOverride homeVariable("HOME", home.path());
    const EnvironmentOverride dataVariable("XDG_DATA_HOME",
                                           xdgDataHome.isNull() ? QString() : home.filePath(xdgDataHome));
    QTemporaryDir installed;
    const QFileDevice::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(installed.path(), readOnly));
    const std::string programFolder = installed.path().toStdString();

    Form1::Platform platform;
    platform.programFolder = [programFolder] { return programFolder; };
    Project project(true, std::move(platform));
    const QString work = home.filePath(expected);
    QCOMPARE(project.window.log().at(7),
             "Working in \"" + work + "\": the program's folder \"" + installed.path() + "\" is not writable.");
    QCOMPARE(project.window.log().at(8), "BSP file set.");
    QCOMPARE(QString::fromStdString(project.window.picker->shown.at(0).initDir), work);
    QCOMPARE(project.build().last(), "dm1.pk3 Done.");
    QCOMPARE(readPackage(work + "/PK3/dm1.pk3").size(), 3);
    QVERIFY(QDir(installed.path()).isEmpty());
    QFile::setPermissions(installed.path(), readOnly | QFile::WriteOwner);
  }

  // Installed among the system's programs it never writes beside itself, even
  // where it may (as root).
  void systemProgramFolderGivesWayToThePerUserFolder() {
    QTemporaryDir data;
    const EnvironmentOverride dataVariable("XDG_DATA_HOME", data.path());
    Form1::Platform platform;
    platform.programFolder = [] { return std::string("/usr/bin"); };
    const TestWindow window(std::move(platform));
    const QString work = data.filePath("cratewright");
    QCOMPARE(QString::fromStdString(window.form->state().App_Dir), work);
    QVERIFY2(window.log().at(7).startsWith("Working in \"" + work + "\": the program's folder \"/usr/bin\" "),
             qPrintable(window.log().at(7)));
    QVERIFY(QFileInfo(work).isDir());
  }

  void arenaFileIsTheEditorTextInWindows1252() {
    Project project;
    project.window.get<QPlainTextEdit>("Ar_Edit")->setPlainText(
        QString::fromUtf8("caf\u00e9 \u20ac5\u00a0x\nline two \u6f22 \U0001F600") + QChar(0) + "end");
    project.build();
    QCOMPARE(fileBytes(project.staged("scripts/dm1.arena")), QByteArray("caf\xe9 \x80"
                                                                        "5\xa0x\r\nline two ? ?end"));
  }

  void stoppedOrFailedBuildIsOneLineAndTheWindowGoesOn() {
    Project project;
    project.build();
    QCOMPARE(project.build(), QStringList({kSeparator, "Found duplicate: /output/dm1.arena"}));

    project.window.click("OverW");
    QFile::remove(project.staged("maps/dm1.bsp"));
    QDir().mkpath(project.staged("maps/dm1.bsp"));
    const QStringList log = project.build();
    QCOMPARE(log.last(), "Build failed: could not write \"" + project.staged("maps/dm1.bsp") + "\": Is a directory.");
    QVERIFY(project.previewShowsPlaceholder());  // the screenshot was staged before the map failed
    project.window.click("Make_Script");
    QCOMPARE(project.window.log().last(), QStringLiteral("Constructed arena script."));
  }

  void noteNamesTheCustomFilesThePackageLacks_data() {
    QTest::addColumn<QStringList>("customImages");
    QTest::addColumn<QString>("note");  // empty: no note
    QTest::newRow("four custom files")
        << QStringList{"a", "b", "c", "d"}
        << "Note: the map uses 4 files that are not in the package (textures/dm1/a.tga, textures/dm1/b.tga, "
           "textures/dm1/c.tga, …); tick \"Pack custom files\" to pack them.";
    QTest::newRow("one custom file")
        << QStringList{"a"}
        << "Note: the map uses 1 file that is not in the package (textures/dm1/a.tga); tick \"Pack custom "
           "files\" to pack it.";
    QTest::newRow("nothing custom") << QStringList() << QString();
    // An earlier build with --assets put "a" into the package, in its own letter case.
    QTest::newRow("one already packed")
        << QStringList{"a", "b"}
        << "Note: the map uses 1 file that is not in the package (textures/dm1/b.tga); tick \"Pack custom "
           "files\" to pack it.";
  }
  void noteNamesTheCustomFilesThePackageLacks() {
    QFETCH(QStringList, customImages);
    QFETCH(QString, note);
    Project project;
    // The map moves into a data folder's maps/, with the textures it draws beside it.
    const QString data = project.inputs.filePath("baseq3");
    std::vector<std::string> shaders{"textures/base/stock"};
    Files textures;
    for (const QString& image : customImages) {
      shaders.push_back("textures/dm1/" + image.toStdString());
      textures.insert("textures/dm1/" + image + ".tga", image.toUtf8());
    }
    writeTree(data, textures);
    writeTree(data, {{"maps/dm1.bsp", QByteArray::fromStdString(mapUsing(shaders))}});
    project.window.picker->answer((data + "/maps/dm1.bsp").toStdString());
    project.window.click("BSP_Pick");
    QStringList packed{"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "scripts/dm1.arena"};
    if (QByteArray(QTest::currentDataTag()) == "one already packed") {
      QDir().mkpath(project.window.path("PK3"));
      QVERIFY(writePackage(project.package(), {{"Textures/DM1/A.tga", "a"}}));
      packed.prepend("Textures/DM1/A.tga");
    }

    const QStringList log = project.build();
    QCOMPARE(log.mid(log.indexOf("dm1.pk3 Done.") + 1), note.isEmpty() ? QStringList() : QStringList{note});
    QCOMPARE(readPackage(project.package()).keys(), packed);
  }

  // An empty arena script and a screenshot chosen before the map are packed
  // as they are, each named once before "Done.", the last line saying what
  // the package lacks and how to mend it.
  void surprisingInputsAreNamedBeforeDone() {
    Project project;
    project.window.get<QPlainTextEdit>("Ar_Edit")->clear();
    const QString otherMap = project.inputs.filePath("dm2.bsp");
    writeFile(otherMap, QByteArray::fromStdString(loadableMap(20000)));
    project.window.picker->answer(otherMap.toStdString());
    project.window.click("BSP_Pick");
    const QStringList log = project.build();
    QCOMPARE(log.mid(log.size() - 3),
             QStringList({"Note: the screenshot \"" + project.shotPath + "\" was chosen before the map \"" + otherMap +
                              "\"; if it shows another map, choose this map's with \"Set\" beside \"Screenshot "
                              "file:\".",
                          "dm2.pk3 is written, but its arena script is empty, so the game's menus will not list the "
                          "map: press \"Write arena file\", then build again.",
                          "dm2.pk3 Done."}));

    // The screenshot chosen again for this map, and the script written, the package lacks nothing.
    project.window.picker->answer(project.shotPath.toStdString());
    project.window.click("SS_Pick");
    project.window.click("Make_Script");
    project.window.click("OverW");
    const QStringList mended = project.build();
    QVERIFY(mended.at(mended.size() - 2).startsWith("Result: dm2.pk3 holds 3 entries"));
    QCOMPARE(mended.last(), QStringLiteral("dm2.pk3 Done."));
  }

  void screenshotGoneSinceThePickKeepsItsPreview() {
    Project project;
    QFile::remove(project.shotPath);
    const QStringList log = project.build();
    // Found before anything is staged.
    QCOMPARE(log.mid(1),
             QStringList({"Build failed: could not read \"" + project.shotPath + "\": No such file or directory."}));
    QVERIFY(!project.previewShowsPlaceholder());
  }

  void emptyWorkNameFromTheMapPathIsRefused() {
    Project project;
    // The composer refuses an empty map name; a map path ending in a separator gets there.
    project.window.picker->answer(project.inputs.filePath("maps/").toStdString());
    project.window.click("BSP_Pick");
    QCOMPARE(project.build(),
             QStringList({kSeparator,
                          "Build refused: the work name \"\" is empty: pick the map with \"Set\" beside "
                          "\"BSP map:\" first."}));
    QVERIFY(QDir(project.window.appDir.path()).isEmpty());
  }

  // The window stays alive while it builds: each line shows when its step
  // happens, and what would change the build's inputs or start another is
  // refused with one line.
  void buildRunsWhileTheWindowGoesOn() {
    Gate gate;
    Project project(true, gate.platform());
    const QStringList stateBefore{QString::fromStdString(project.window.form->state().Work_Name),
                                  project.window.get<QPlainTextEdit>("Ar_Edit")->toPlainText()};
    project.window.press("Build_OK");
    QTRY_VERIFY(gate.reached);
    QTRY_COMPARE(project.window.log().last(), QStringLiteral("Packing /maps/dm1.bsp (40%)"));
    QVERIFY(project.window.form->building());
    const QStringList during = project.window.log();

    project.window.get<QLineEdit>("mapname")->setText("typed while it builds");
    for (const char* button : {"Build_OK", "BSP_Pick", "SS_Pick", "Make_Script"}) project.window.press(button);
    QCOMPARE(project.window.log(), during + QStringList(4, kBuildRunning));
    QCOMPARE(QStringList({QString::fromStdString(project.window.form->state().Work_Name),
                          project.window.get<QPlainTextEdit>("Ar_Edit")->toPlainText()}),
             stateBefore);

    gate.open.set_value();
    waitForBuild(*project.window.form);
    QCOMPARE(project.window.log().last(), QStringLiteral("dm1.pk3 Done."));
    QCOMPARE(readPackage(project.package()).keys(),
             QStringList({"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "scripts/dm1.arena"}));
    QVERIFY(project.previewShowsPlaceholder());
  }

  // The figure belongs to the running step's line: the lines other clicks add
  // while it runs never carry it, and after the build no line has one.
  void progressStaysOnTheRunningStepsLine() {
    Gate gate;
    Project project(true, gate.platform());
    project.window.press("Build_OK");
    QTRY_VERIFY(gate.reached);
    QTRY_COMPARE(project.window.log().last(), QStringLiteral("Packing /maps/dm1.bsp (40%)"));
    const qsizetype running = project.window.log().size() - 1;
    const QString projectFile = project.inputs.filePath("dm1.cwproj");
    project.window.press("Make_Script");
    project.window.picker->answer(projectFile.toStdString());
    project.window.press("sAve_P");
    QCOMPARE(project.window.log().mid(running),
             QStringList({"Packing /maps/dm1.bsp (40%)", kBuildRunning, "Project saved: " + projectFile}));

    gate.open.set_value();
    waitForBuild(*project.window.form);
    const QStringList log = project.window.log();
    QCOMPARE(log.mid(running, 5), QStringList({"Packing /maps/dm1.bsp", kBuildRunning, "Project saved: " + projectFile,
                                               "Packing /gfx/menus/levelshots/dm1.jpg", "Packing /scripts/dm1.arena"}));
    QCOMPARE(log.last(), QStringLiteral("dm1.pk3 Done."));
    QCOMPARE(log.filter(QRegularExpression("\\(\\d+%\\)$")), QStringList());
  }

  // Exit, or closing the window, during a build ends the program once the
  // build has stopped at a safe point: no package, no temporary file.
  void exitDuringABuildWaitsForItToStop_data() {
    QTest::addColumn<bool>("pressExit");
    QTest::newRow("Exit pressed") << true;
    QTest::newRow("window closed") << false;
  }
  void exitDuringABuildWaitsForItToStop() {
    QFETCH(bool, pressExit);
    Gate gate;
    Project project(true, gate.platform());
    project.window.form->show();
    project.window.press("Build_OK");
    QTRY_VERIFY(gate.reached);
    QTimer::singleShot(0, [&] {
      // Asked twice, the window says once that it stops the build.
      for (int ask = 0; ask < 2; ++ask)
        pressExit ? project.window.press("Close_PK3") : void(project.window.form->close());
      QCOMPARE(project.window.log().last(), QStringLiteral("Stopping the build\u2026"));
      QVERIFY(project.window.form->isVisible());  // still there while the build winds up
      gate.open.set_value();
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });  // guard against a hang only
    QCOMPARE(QApplication::exec(), 0);

    const QStringList log = project.window.log();
    QCOMPARE(log.filter(QStringLiteral("Stopping the build\u2026")).size(), 1);
    QCOMPARE(log.last(), QStringLiteral("Build stopped before it was done: dm1.pk3 is left as it was."));
    QVERIFY(!project.window.form->building());
    QCOMPARE(filesBelow(project.window.appDir.path()),
             QStringList({"output/gfx/menus/levelshots/dm1.jpg", "output/maps/dm1.bsp", "output/scripts/dm1.arena"}));
  }

  // Ticked, the box packs what the map uses from its data folder, one line per
  // file, and names what is found nowhere, before the result; after it, the
  // package check says what else a player would meet, and the line before
  // "Done." what the package lacks.
  void packCustomFilesPacksWhatTheMapUses() {
    Project project;
    const QString data = project.inputs.filePath("baseq3");
    const QByteArray glow = "textures/dm1/glow\n{\n  {\n    map textures/dm1/glow.tga\n  }\n}\n";
    writeTree(data, {{"maps/dm1.bsp", QByteArray::fromStdString(
                                          mapUsing({"textures/dm1/glow", "textures/dm1/gone", "textures/base/stock"}))},
                     {"scripts/dm1.shader", glow},
                     {"textures/dm1/glow.tga", QByteArray::fromStdString(tgaPicture(2, 24, 4, 4))},
                     {"textures/dm1/unused.tga", "not used by the map"}});
    QVERIFY(writePackage(data + "/pak0.pk3", {{"textures/base/stock.tga", "the game's own"}}));
    project.window.picker->answer((data + "/maps/dm1.bsp").toStdString());
    project.window.picker->answer(project.shotPath.toStdString());
    project.window.click("BSP_Pick");
    project.window.click("SS_Pick");
    project.window.click("Pack_Custom");

    const QStringList log = project.build();
    const qsizetype arena = log.indexOf("Packing /scripts/dm1.arena");
    QCOMPARE(log.mid(arena + 1, 2), QStringList({"Packing /scripts/dm1.shader", "Packing /textures/dm1/glow.tga"}));
    QVERIFY2(log[arena + 3].startsWith("Missing: textures/dm1/gone ("), qPrintable(log[arena + 3]));
    QCOMPARE(log[arena + 4], QStringLiteral("Writing /PK3/dm1.pk3 and reading it back..."));
    QVERIFY(log[arena + 5].startsWith("Result: dm1.pk3 holds 5 entries"));
    // The package is then read as the game will: it lacks what the map names,
    // which is named only once.
    QCOMPARE(log.mid(arena + 6), QStringList({"dm1.pk3 is written, but 1 file its map uses is found nowhere (named "
                                              "above): put it in the data folder \"" +
                                                  data + "\", then build again.",
                                              "dm1.pk3 Done."}));
    QCOMPARE(log.filter("textures/dm1/gone").size(), 1);
    const QMap<QString, QByteArray> packed = readPackage(project.package());
    QCOMPARE(packed.keys(), QStringList({"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "scripts/dm1.arena",
                                         "scripts/dm1.shader", "textures/dm1/glow.tga"}));
    QCOMPARE(packed["scripts/dm1.shader"], glow);
    QCOMPARE(packed["textures/dm1/glow.tga"], QByteArray::fromStdString(tgaPicture(2, 24, 4, 4)));
  }

  void packCustomFilesOfAMapOutsideAMapsFolderPacksTheThree() {
    Project project;  // its map lies in a plain temporary folder
    project.window.click("Pack_Custom");
    const QStringList log = project.build();
    QCOMPARE(log.mid(log.indexOf("Packing /scripts/dm1.arena") + 1, 1),
             QStringList{"Custom files cannot be looked for: the map is not in a folder called maps."});
    QCOMPARE(log.last(), QStringLiteral("dm1.pk3 Done."));
    QCOMPARE(readPackage(project.package()).size(), 3);
  }
};

QTEST_MAIN(BuildTest)
#include "tst_build.moc"
