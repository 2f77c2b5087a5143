// Choosing the map and the screenshot, and composing the arena script.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "inputs/ArenaScript.h"
#include "inputs/WorkName.h"
#include "resources/ArenaTemplate.h"
#include "shell/Pictures.h"
#include "support/Files.h"
#include "support/OddFiles.h"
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

// A compiled map (as far as its header goes) in the window's program folder.
QString mapFile(const TestWindow& window, const QString& name) {
  const QString path = window.path(name);
  writeFile(path, QByteArray::fromStdString(kMapHeader + "lumps"));
  return path;
}

// A file the preview cannot show, and the reason it gives.
struct Unshowable {
  const char* name;
  std::function<std::optional<OddFile>(const std::string&)> make;  // nothing: this system has no such thing
  QStringList lines;                                               // after "Screenshot file set."; "%1" is the path
};

std::optional<OddFile> madeAt(const std::string& path) {
  return OddFile{path};
}

const std::vector<Unshowable> kUnshowable{
    {"not a picture",
     [](const std::string& path) {
       writeFile(QString::fromStdString(path), "just text");
       return madeAt(path);
     },
     {"Warning: the screenshot \"%1\" is a text file, not a JPEG picture; the game shows levelshots only as JPEG.",
      "Could not show the screenshot \"%1\": Unsupported image format."}},
    {"missing", madeAt, {"Could not show the screenshot \"%1\": No such file or directory."}},
    {"folder",
     [](const std::string& path) {
       QDir().mkpath(QString::fromStdString(path));
       return madeAt(path);
     },
     {"Could not show the screenshot \"%1\": Is a directory."}},
    {"link loop", makeLinkLoop, {"Could not show the screenshot \"%1\": Too many levels of symbolic links."}},
    {"pipe", makePipe, {"Could not show the screenshot \"%1\": is not a regular file."}},
    {"unreadable",
     [](const std::string& path) { return makeUnreadable(path, kJpegStart); },
     {"Could not show the screenshot \"%1\": Permission denied."}},
};

}  // namespace

class InputsTest : public QObject {
  Q_OBJECT

 private slots:
  void workNameIsTheFileNameWithoutEveryBsp_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("workName");
    QTest::newRow("plain") << "/maps/dm1.bsp"
                           << "dm1";
    QTest::newRow("capitals lose their extension too") << "/maps/DM1.BSP"
                                                       << "DM1";
    QTest::newRow("in any case") << "/maps/a.Bsp.bSP"
                                 << "a";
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

  void composerFillsPlaceholdersInOnePass_data() {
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
    // Text from a field is never read again as a placeholder: the map key is always the work name.
    QTest::newRow("placeholders in the map name")
        << "a%des%type"
        << "D"
        << "T" << QByteArray("{\r\nmap \"a%des%type\"\r\nlongname \"D\"\r\ntype \"T\"\r\n}");
    QTest::newRow("placeholders in the description")
        << "m"
        << "Sunny 100%types %map"
        << "t" << QByteArray("{\r\nmap \"m\"\r\nlongname \"Sunny 100%types %map\"\r\ntype \"t\"\r\n}");
    QTest::newRow("placeholders in the game types")
        << "m"
        << "d"
        << "%map%des%type" << QByteArray("{\r\nmap \"m\"\r\nlongname \"d\"\r\ntype \"%map%des%type\"\r\n}");
    QTest::newRow("quotes are not escaped")
        << "m"
        << "the \"big\" one"
        << "dm" << QByteArray("{\r\nmap \"m\"\r\nlongname \"the \"big\" one\"\r\ntype \"dm\"\r\n}");
  }
  void composerFillsPlaceholdersInOnePass() {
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
    window.picker->answer(mapFile(window, "dm1.bsp").toStdString());
    const QString e2 = mapFile(window, "e2.bsp");
    window.picker->answer(e2.toStdString());
    window.click("BSP_Pick");
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU) - Project: dm1.pk3"));
    window.click("BSP_Pick");

    QCOMPARE(window.logAfterBanner(),
             QStringList({"BSP file set.", "Work name: dm1", "BSP file set.", "Work name: e2"}));
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU) - Project: e2.pk3"));
    const auto* list = window.get<QListWidget>("BSP");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), e2);
    QCOMPARE(window.get<QLineEdit>("mapname")->text(), QStringLiteral("e2"));
    QCOMPARE(window.form->state().BSP_File, e2.toStdString());
    QCOMPARE(window.form->state().Work_Name, "e2");
    QVERIFY(lastDialogWas(window, "Set your BSP file", "*.bsp"));
  }

  void cancelledPickersChangeNothing() {
    TestWindow window;
    const QString jpeg = window.path("shot.jpg");
    QVERIFY(QImage(32, 24, QImage::Format_RGB32).save(jpeg, "JPEG"));
    const QString map = mapFile(window, "dm1.bsp");
    window.picker->answer(map.toStdString());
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
    QCOMPARE(window.get<QListWidget>("BSP")->item(0)->text(), map);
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

  void previewSaysWhyAFileCannotBeShown_data() {
    QTest::addColumn<int>("row");
    for (std::size_t row = 0; row < kUnshowable.size(); ++row) QTest::newRow(kUnshowable[row].name) << int(row);
  }
  void previewSaysWhyAFileCannotBeShown() {
    QFETCH(int, row);
    const Unshowable& odd = kUnshowable[static_cast<std::size_t>(row)];
    TestWindow window;
    const QString jpeg = window.path("level.jpg");
    QVERIFY(QImage(64, 48, QImage::Format_RGB32).save(jpeg, "JPEG"));
    const QString path = window.path("odd.jpg");
    const std::optional<OddFile> made = odd.make(path.toStdString());
    if (!made) QSKIP("the superuser reads it all the same");
    window.picker->answer(jpeg.toStdString());
    window.picker->answer(path.toStdString());

    window.click("SS_Pick");
    window.click("SS_Pick");

    QStringList expected{"Screenshot file set.", "Screenshot file set."};
    for (const QString& line : odd.lines) expected << QString(line).replace("%1", path);
    QCOMPARE(window.logAfterBanner(), expected);
    QCOMPARE(window.form->state().SS_File, path.toStdString());
    QCOMPARE(window.get<QListWidget>("SS")->item(0)->text(), path);
    QCOMPARE(previewSize(window), QSize(64, 48));
  }

  void pickWarnsWhenAFileIsNotWhatItsNameSays() {
    TestWindow window;
    const QString text = window.path("notes.bsp");
    writeFile(text, "a text file\n");
    const QString png = window.path("shot.jpg");
    QVERIFY(QImage(20, 10, QImage::Format_RGB32).save(png, "PNG"));
    window.picker->answer(text.toStdString());
    window.picker->answer(png.toStdString());

    window.click("BSP_Pick");
    window.click("SS_Pick");

    QCOMPARE(window.logAfterBanner(),
             QStringList({"BSP file set.", "Work name: notes",
                          "Warning: the map \"" + text + "\" is a text file, not a compiled map the game can load.",
                          "Screenshot file set.",
                          "Warning: the screenshot \"" + png +
                              "\" is a PNG picture, not a JPEG picture; the game shows levelshots only as JPEG."}));
    // The picks complete all the same.
    QCOMPARE(window.form->state().Work_Name, "notes");
    QCOMPARE(window.form->state().SS_File, png.toStdString());
    QCOMPARE(previewSize(window), QSize(20, 10));
  }

  void workNameThatIsNoTextIsKeptExactly() {
    TestWindow window;
    // Made and removed with the system's calls: Qt does not list a name that is not UTF-8.
    const std::string folder = window.path("in").toStdString();
    const std::string map = folder + "/caf\xe9.bsp";
    QVERIFY(std::filesystem::create_directory(folder));
    std::filesystem::copy_file(mapFile(window, "dm1.bsp").toStdString(), map);
    const auto cleanUp = qScopeGuard([&] { std::filesystem::remove_all(folder); });
    window.picker->answer(map);

    window.click("BSP_Pick");
    const QString shown = QString::fromUtf8("caf\ufffd");
    QCOMPARE(window.get<QLineEdit>("mapname")->text(), shown);
    window.click("Make_Script");
    QCOMPARE(window.form->state().Work_Name, "caf\xe9");  // not the replacement character the field shows
    const qsizetype before = window.log().size();
    window.click("Build_OK");
    // The log shows the byte itself, escaped, where the field can only show a replacement.
    QCOMPARE(window.log().mid(before + 1),
             QStringList{"Build refused: the work name \"caf\\xe9\" is not valid UTF-8."});
    QVERIFY(!QFileInfo::exists(window.path("output")));

    // A name typed over it is taken as typed, and refused at the build when
    // the game could not load it.
    window.get<QLineEdit>("mapname")->setText(QString::fromUtf8("cwcaf\u00e9"));
    window.click("Make_Script");
    QCOMPARE(window.form->state().Work_Name, "cwcaf\xc3\xa9");
    window.click("Build_OK");
    QCOMPARE(window.log().last(),
             QString::fromUtf8("Build refused: the work name \"cwcaf\u00e9\" contains \"\u00e9\"; the game loads only "
                               "names in printable ASCII."));
    QVERIFY(!QFileInfo::exists(window.path("output")));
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
