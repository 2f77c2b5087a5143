// "Make PK3" on the Linux window: the build running beside Qt's event loop;
// the rest is both windows' (tst_window_build, tst_window_on_posix).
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
#include "support/PackageReader.h"
#include "support/TestWindow.h"
#include "zip/XZip.h"

namespace {

// A window with a map, a screenshot and a composed arena script, ready to build.
class Project {
 public:
  explicit Project(Form1::Platform platform) : window(std::move(platform)) {
    mapPath = inputs.filePath("dm1.bsp");
    shotPath = inputs.filePath("level shot.jpg");
    writeFile(mapPath, QByteArray::fromStdString(loadableMap(200000)));
    QImage shot(128, 96, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    shot.save(shotPath, "JPEG");
    window.picker->answer(mapPath.toStdString());
    window.picker->answer(shotPath.toStdString());
    window.click("BSP_Pick");
    window.click("SS_Pick");
    window.click("Make_Script");
  }

  bool previewShowsPlaceholder() const {
    return window.get<QLabel>("SS_Ex")->pixmap().toImage() == placeholderPicture().toImage();
  }

  QString package() const { return window.path("PK3/dm1.pk3"); }

  TestWindow window;
  QTemporaryDir inputs;
  QString mapPath;
  QString shotPath;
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
  // The window stays alive while it builds: each line shows when its step
  // happens, and what would change the build's inputs or start another is
  // refused with one line.
  void buildRunsWhileTheWindowGoesOn() {
    Gate gate;
    Project project(gate.platform());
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
    Project project(gate.platform());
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
    Project project(gate.platform());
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
};

QTEST_MAIN(BuildTest)
#include "tst_build.moc"
