// What the Linux window shows of the screenshot it is given, and of a map
// name that is no text; the rest of choosing the inputs is both windows' (tst_window_inputs).
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "shell/Pictures.h"
#include "support/Files.h"
#include "support/OddFiles.h"
#include "support/TestWindow.h"

namespace {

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
};

QTEST_MAIN(InputsTest)
#include "tst_inputs.moc"
