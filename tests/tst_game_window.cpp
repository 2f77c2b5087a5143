// The window's menu bar, worked from the keyboard as a mapper does: the game
// set once through "Set the game…", then F5 builds, installs the package and
// starts the (stand-in) game on the map, and the window stays usable.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/RawZip.h"
#include "support/SampleFiles.h"
#include "support/TestWindow.h"
#include "window/WindowLayout.h"

namespace {

// The window shown and active, so that its shortcuts reach it.
void showActive(TestWindow& window) {
  // The form must be shown before it can become the active window, and only the active window gets
  // the Alt and F5 shortcuts sent later.
  window.form->show();
  QApplication::setActiveWindow(window.form.get());
  QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
}

// Opens a menu of the bar by its Alt key and picks an item by its underlined letter.
void pickFromMenu(QWidget& form, Qt::Key menuKey, const QString& title, Qt::Key item) {
  // The offscreen platform leaves a closed menu the active window; a desktop gives the window back.
  QApplication::setActiveWindow(&form);
  // Alt with the menu's letter opens that menu on the bar; the loop below then finds the opened
  // QMenu by its full title, ampersand included, as "&Game".
  QTest::keyClick(&form, menuKey, Qt::AltModifier);
  QMenu* menu = nullptr;
  // findChildren searches the whole tree under the form, and the loop does not stop early, so the
  // last menu with the title is the one used.
  for (QMenu* each : form.findChildren<QMenu*>()) {
    if (each->title() == title) menu = each;
  }
  // QVERIFY returns only from this helper, so callers check QTest::currentTestFailed() themselves
  // before going on.
  QVERIFY(menu != nullptr);
  // QTRY_VERIFY2 polls until the menu is visible or its timeout passes; only then is the item's
  // underlined letter sent to the menu itself, not to the form.
  QTRY_VERIFY2(menu->isVisible(), "the menu did not open");
  QTest::keyClick(menu, item);
}

}  // namespace

// Each test builds its own TestWindow. init() makes a new settings folder for every test, while
// game_ is one temporary directory for the whole object, so both tests write their map and
// screenshot there under the same names.
class GameWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts with no settings file.
  void init() {
    // Replacing the pointer deletes the previous test's directory, so a game set in one test is
    // never read by the next. XDG_CONFIG_HOME sends the settings lookup to the new folder, which
    // is where cratewright/settings.toml is expected below.
    settings_ = std::make_unique<QTemporaryDir>();
    QVERIFY(settings_->isValid());
    qputenv("XDG_CONFIG_HOME", settings_->path().toUtf8());
  }

  // Adding the bar must not move or resize the client area: the client starts at y = bar height
  // with the size converted from twips, and the form grows by exactly the bar's height.
  void menuBarSitsAboveTheUnchangedClientArea() {
    TestWindow window;
    const auto* bar = window.get<QMenuBar>("Menu_Bar");
    const QWidget* client = window.get<QWidget>("Label1")->parentWidget();
    QCOMPARE(bar->geometry().top(), 0);
    const QSize clientSize(pixelsOf(kClientWidthTwips), pixelsOf(kClientHeightTwips));
    QCOMPARE(client->geometry(), QRect(QPoint(0, bar->height()), clientSize));
    QCOMPARE(window.form->size(), clientSize + QSize(0, bar->height()));
    QStringList menus;
    // Each menu on the bar becomes "text: item shortcut, …" with separators skipped; an item with
    // no shortcut ends in a space, as "&Set the game… " shows.
    for (const QAction* menu : bar->actions()) {
      QStringList items;
      for (const QAction* item : menu->menu()->actions()) {
        if (!item->isSeparator()) items << item->text() + " " + item->shortcut().toString();
      }
      menus << menu->text() + ": " + items.join(", ");
    }
    QCOMPARE(menus, QStringList({"&File: &Open Project… Ctrl+O, &Save Project… Ctrl+S, E&xit Ctrl+Q",
                                 "&Game: &Set the game… , &Test in game F5, &Check the game's folder , "
                                 "&Open the check's page "}));
  }

  // The game folder's name has spaces and non-ASCII letters, so the logged paths and the launch
  // line must carry them unchanged.
  void setTheGameThenF5PlaysTheMap() {
    const QString gameFolder = game_.filePath(QString::fromUtf8("Game Folder \u00dcber Sp\u00e4t"));
    const QString data = gameFolder + "/baseq3";
    QVERIFY(QDir().mkpath(data));
    const QString program = gameFolder + "/quake3";
    // FAKE_GAME is copied in as the game's program; the record read back below is expected in the
    // game folder next to it.
    QVERIFY(QFile::copy(QStringLiteral(FAKE_GAME), program));
    writeFile(data + "/pak0.pk3", QByteArray::fromStdString(rawZip({{"textures/base/wall.tga", "stock"}})));
    writeFile(game_.filePath("crate_yard.bsp"), QByteArray::fromStdString(loadableMap(4096)));
    writeFile(game_.filePath("shot.jpg"), QByteArray::fromStdString(shotBytes(600, 1)));

    TestWindow window;
    showActive(window);
    // The picker answers dialogs in order: "Set the game…" takes the program first, then an
    // archive inside the data folder, and the log names that archive's folder as the data folder.
    window.picker->answer(program.toStdString());
    window.picker->answer((data + "/pak0.pk3").toStdString());
    pickFromMenu(*window.form, Qt::Key_G, "&Game", Qt::Key_S);
    // A failed pickFromMenu only returns from the helper, so the test stops here instead of
    // reading the log of a menu that never opened.
    if (QTest::currentTestFailed()) return;
    const QString settings = settings_->filePath("cratewright/settings.toml");
    QCOMPARE(window.logAfterBanner().last(),
             "Game set: \"" + program + "\", its data folder \"" + data + "\" (kept in \"" + settings + "\").");

    window.picker->answer(game_.filePath("crate_yard.bsp").toStdString());
    window.picker->answer(game_.filePath("shot.jpg").toStdString());
    window.click("BSP_Pick");
    window.click("SS_Pick");
    window.click("Make_Script");
    // Only lines logged after F5 are checked, so the lines from setting the game, picking and
    // composing do not count.
    const qsizetype before = window.log().size();
    QTest::keyClick(window.form.get(), Qt::Key_F5);
    // F5 starts the build in the background: the form reports building right after the key, and
    // waitForBuild waits for it to end before the log is read.
    QVERIFY(window.form->building());
    waitForBuild(*window.form);
    const QStringList lines = window.log().mid(before);
    QVERIFY2(lines.contains("crate_yard.pk3 Done."), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("Installed crate_yard.pk3 into \"" + data + "\"."), qPrintable(lines.join('\n')));
    // The launch line comes last, after "Done." and the install line: the game starts only once
    // the package is in its data folder.
    QCOMPARE(lines.last(),
             "Starting the game in \"" + gameFolder + "\": \"" + program + "\" +set sv_pure 0 +devmap crate_yard");
    const QByteArray record = fileBytes(gameFolder + "/fake-game-record.txt");
    // The record lists the arguments the program got and the packages it saw, the new package
    // before pak0.pk3.
    QVERIFY2(record.contains("argument +devmap\nargument crate_yard\npackage crate_yard.pk3\npackage pak0.pk3\n"),
             record.constData());

    // The game's folder checked from the menu: its summary, then how to see its page.
    pickFromMenu(*window.form, Qt::Key_G, "&Game", Qt::Key_C);
    if (QTest::currentTestFailed()) return;
    const QStringList checked = window.log();
    // The summary counts both archives now in the data folder, pak0.pk3 and the installed
    // crate_yard.pk3, and the one map; it is the next-to-last line, before the hint.
    QVERIFY2(checked.at(checked.size() - 2).startsWith("Checked 2 packages, 1 map: "), qPrintable(checked.join('\n')));
    QCOMPARE(checked.last(),
             "To see the check as a page in the browser, choose \"Open the check's page\" in the Game menu.");
  }

  // With no game set, F5 still builds, and the log ends with one line naming the menu item to use.
  void noGameSetIsOneLine() {
    TestWindow window;
    showActive(window);
    writeFile(game_.filePath("crate_yard.bsp"), QByteArray::fromStdString(loadableMap(4096)));
    writeFile(game_.filePath("shot.jpg"), QByteArray::fromStdString(shotBytes(600, 1)));
    window.picker->answer(game_.filePath("crate_yard.bsp").toStdString());
    window.picker->answer(game_.filePath("shot.jpg").toStdString());
    window.click("BSP_Pick");
    window.click("SS_Pick");
    window.click("Make_Script");
    QTest::keyClick(window.form.get(), Qt::Key_F5);
    waitForBuild(*window.form);
    QCOMPARE(window.log().last(),
             "Not installed: the game's data folder is not set; choose \"Set the game…\" in the Game menu.");
  }

 private:
  // Held by pointer so that init() can replace it with a new directory before each test.
  std::unique_ptr<QTemporaryDir> settings_;
  // One directory for the whole test object; the tests overwrite the same file names in it.
  QTemporaryDir game_;
};

QTEST_MAIN(GameWindowTest)
#include "tst_game_window.moc"
