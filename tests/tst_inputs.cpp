// Choosing the map and the screenshot, and composing the arena script.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "project/ArenaScript.h"
#include "project/WorkName.h"
#include "resources/ArenaTemplate.h"
#include "shell/Pictures.h"
#include "support/TestWindow.h"

namespace {

const QString kDefaultScript = "{\nmap \"map\"\nlongname \"Description\"\ntype \"dm tdm ctf elim inf\"\n}";

QSize previewSize(const TestWindow& window) {
  return window.get<QLabel>("SS_Ex")->pixmap().size();
}

// The dialog opened in the program folder with the pattern as filter and default extension.
bool lastDialogWas(const TestWindow& window, const std::string& title, const std::string& pattern) {
  const ScriptedPicker::Showing& shown = window.picker->shown.back();
  return shown.title == title && shown.initDir == window.appDir.path().toStdString() && shown.filter == pattern &&
         shown.defaultExt == pattern;
}

}  // namespace

class InputsTest : public QObject {
  Q_OBJECT

 private slots:
  void workNameIsTheFileNameWithoutEveryBsp_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("workName");
    QTest::newRow("plain") << "/maps/dm1.bsp"
                           << "dm1";
    QTest::newRow("capitals keep their extension") << "/maps/DM1.BSP"
                                                   << "DM1.BSP";
    QTest::newRow("every occurrence goes") << "/maps/a.bsp.bsp"
                                           << "a";
    QTest::newRow("inside the name too") << "/maps/my.bspmap.bsp"
                                         << "mymap";
    QTest::newRow("one pass, no rescan") << "/m/x.b.bspsp"
                                         << "x.bsp";
    QTest::newRow("no folder") << "dm1.bsp"
                               << "dm1";
    QTest::newRow("folder part untouched") << "/a.bsp/dm1.bsp"
                                           << "dm1";
    QTest::newRow("ends in a separator") << "/maps/"
                                         << "";
  }
  void workNameIsTheFileNameWithoutEveryBsp() {
    QFETCH(QString, path);
    QFETCH(QString, workName);
    QCOMPARE(QString::fromStdString(workNameFromMapPath(path.toStdString())), workName);
  }

  void composerFillsPlaceholdersInOrder_data() {
    QTest::addColumn<QString>("mapname");
    QTest::addColumn<QString>("mapdes");
    QTest::addColumn<QString>("gametype");
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("start-up texts") << "map"
                                    << "Description"
                                    << "dm tdm ctf elim inf"
                                    << QByteArray(
                                           "{\r\nmap \"map\"\r\nlongname \"Description\"\r\n"
                                           "type \"dm tdm ctf elim inf\"\r\n}");
    QTest::newRow("later placeholders reach the map name")
        << "a%des%type"
        << "D"
        << "T" << QByteArray("{\r\nmap \"aDT\"\r\nlongname \"D\"\r\ntype \"T\"\r\n}");
    QTest::newRow("earlier placeholders stay in the description")
        << "m"
        << "%map"
        << "t" << QByteArray("{\r\nmap \"m\"\r\nlongname \"%map\"\r\ntype \"t\"\r\n}");
    QTest::newRow("quotes are not escaped")
        << "m"
        << "the \"big\" one"
        << "dm" << QByteArray("{\r\nmap \"m\"\r\nlongname \"the \"big\" one\"\r\ntype \"dm\"\r\n}");
  }
  void composerFillsPlaceholdersInOrder() {
    QFETCH(QString, mapname);
    QFETCH(QString, mapdes);
    QFETCH(QString, gametype);
    QFETCH(QByteArray, script);
    const std::string arenaTemplate(::arenaTemplate());
    QCOMPARE(arenaTemplate.size(), 48u);
    QCOMPARE(arenaTemplate.back(), '\0');
    const ArenaFields fields{mapname.toStdString(), mapdes.toStdString(), gametype.toStdString()};
    QCOMPARE(QByteArray::fromStdString(composeArenaScript(arenaTemplate, fields)), script);
  }

  void pickingMapsSetsWorkNameAndNamesTheProjectOnce() {
    TestWindow window;
    window.picker->answer("/maps/dm1.bsp");
    window.picker->answer("/maps/e2.bsp");
    window.click("BSP_Pick");
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU) - Project: dm1.pk3"));
    window.click("BSP_Pick");

    QCOMPARE(window.logAfterBanner(),
             QStringList({"BSP file set.", "Work name: dm1", "BSP file set.", "Work name: e2"}));
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU) - Project: e2.pk3"));
    const auto* list = window.get<QListWidget>("BSP");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("/maps/e2.bsp"));
    QCOMPARE(window.get<QLineEdit>("mapname")->text(), QStringLiteral("e2"));
    QCOMPARE(window.form->state().BSP_File, "/maps/e2.bsp");
    QCOMPARE(window.form->state().Work_Name, "e2");
    QVERIFY(lastDialogWas(window, "Set your BSP file", "*.bsp"));
  }

  void cancelledPickersChangeNothing() {
    TestWindow window;
    const QString jpeg = window.path("shot.jpg");
    QVERIFY(QImage(32, 24, QImage::Format_RGB32).save(jpeg, "JPEG"));
    window.picker->answer("/maps/dm1.bsp");
    window.picker->answer(jpeg.toStdString());
    window.click("BSP_Pick");
    window.click("SS_Pick");
    const ProjectState before = window.form->state();
    const QString caption = window.form->windowTitle();

    window.click("BSP_Pick");  // the dialog answers with a cancel from here on
    window.click("SS_Pick");

    QCOMPARE(window.logAfterBanner().mid(3), QStringList({"No BSP file set.", "No Screenshot set."}));
    QCOMPARE(window.form->state().BSP_File, before.BSP_File);
    QCOMPARE(window.form->state().SS_File, before.SS_File);
    QCOMPARE(window.form->state().Work_Name, before.Work_Name);
    QCOMPARE(window.form->windowTitle(), caption);
    QCOMPARE(window.get<QLineEdit>("mapname")->text(), QStringLiteral("dm1"));
    QCOMPARE(window.get<QListWidget>("BSP")->item(0)->text(), QStringLiteral("/maps/dm1.bsp"));
    QCOMPARE(window.get<QListWidget>("SS")->item(0)->text(), jpeg);
    QCOMPARE(previewSize(window), QSize(32, 24));
  }

  void screenshotIsListedAndPreviewedWhateverItsName() {
    TestWindow window;
    const QString jpeg = window.path("level.jpg");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(jpeg, "JPEG"));
    const QString pngNamedText = window.path("shot.txt");
    QVERIFY(QImage(20, 10, QImage::Format_RGB32).save(pngNamedText, "PNG"));
    window.picker->answer(jpeg.toStdString());
    window.picker->answer(pngNamedText.toStdString());

    window.click("SS_Pick");
    QCOMPARE(window.logAfterBanner(), QStringList({"Screenshot file set."}));
    QCOMPARE(previewSize(window), QSize(64, 48));
    QVERIFY(qRed(window.get<QLabel>("SS_Ex")->pixmap().toImage().pixel(32, 24)) > 200);
    window.click("SS_Pick");
    QCOMPARE(previewSize(window), QSize(20, 10));

    const auto* list = window.get<QListWidget>("SS");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), pngNamedText);
    QVERIFY(lastDialogWas(window, "Set your screenshot", "*.jpg"));
  }

  void screenshotThatIsNoPictureIsRecordedAndExplained() {
    TestWindow window;
    const QString jpeg = window.path("level.jpg");
    QVERIFY(QImage(64, 48, QImage::Format_RGB32).save(jpeg, "JPEG"));
    const QString notAPicture = window.path("notes.jpg");
    QFile notes(notAPicture);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("just text") > 0);
    notes.close();
    const QString missing = window.path("gone.jpg");
    window.picker->answer(jpeg.toStdString());
    window.picker->answer(notAPicture.toStdString());
    window.picker->answer(missing.toStdString());

    for (int pick = 0; pick < 3; ++pick) window.click("SS_Pick");

    const QStringList log = window.logAfterBanner();
    QCOMPARE(log.size(), 5);
    QCOMPARE(log[1], QStringLiteral("Screenshot file set."));
    QVERIFY2(log[2].startsWith("Could not show the screenshot \"" + notAPicture + "\": "), qPrintable(log[2]));
    QCOMPARE(log[3], QStringLiteral("Screenshot file set."));
    QVERIFY2(log[4].startsWith("Could not show the screenshot \"" + missing + "\": "), qPrintable(log[4]));
    QVERIFY(log[4].size() > log[4].indexOf("\": ") + 4);  // a reason follows
    QCOMPARE(window.form->state().SS_File, missing.toStdString());
    QCOMPARE(window.get<QListWidget>("SS")->item(0)->text(), missing);
    QCOMPARE(previewSize(window), QSize(64, 48));
  }

  void composerFillsTheEditorAndTakesTheWorkName() {
    TestWindow window;
    window.picker->answer("/maps/dm1.bsp");
    window.click("BSP_Pick");
    window.get<QLineEdit>("mapname")->setText("map");
    window.click("Make_Script");

    QCOMPARE(window.get<QPlainTextEdit>("Ar_Edit")->toPlainText(), kDefaultScript);
    QCOMPARE(window.logAfterBanner().last(), QStringLiteral("Constructed arena script."));
    QCOMPARE(window.form->state().Work_Name, "map");
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU) - Project: map.pk3"));

    // A later map pick takes the work name back; the editor keeps its script.
    window.picker->answer("/maps/e2.bsp");
    window.click("BSP_Pick");
    QCOMPARE(window.form->state().Work_Name, "e2");
    QCOMPARE(window.get<QPlainTextEdit>("Ar_Edit")->toPlainText(), kDefaultScript);
  }

  void composerWithAnEmptyFieldOnlySaysSo_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("map name") << "mapname";
    QTest::newRow("description") << "mapdes";
    QTest::newRow("game types") << "gametype";
  }
  void composerWithAnEmptyFieldOnlySaysSo() {
    QFETCH(QString, field);
    TestWindow window;
    window.click("Make_Script");
    window.get<QLineEdit>("mapname")->setText("other");
    window.get<QLineEdit>(qPrintable(field))->clear();
    window.click("Make_Script");

    QCOMPARE(window.logAfterBanner(), QStringList({"Constructed arena script.", "Missing info!"}));
    QCOMPARE(window.get<QPlainTextEdit>("Ar_Edit")->toPlainText(), kDefaultScript);
    QCOMPARE(window.form->state().Work_Name, "map");
  }
};

QTEST_MAIN(InputsTest)
#include "tst_inputs.moc"
