// Odd inputs through the core, as both front ends meet them: what the pickers
// and the build say about each, and that a refused build writes nothing.
#include <unistd.h>

#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "inputs/WorkName.h"
#include "package/BuildPlan.h"
#include "package/PackageMembers.h"
#include "project/ArenaWrite.h"
#include "project/MapPick.h"
#include "project/ScreenshotPick.h"
#include "resources/ArenaTemplate.h"
#include "support/OddFiles.h"
#include "support/QtBuildWorkspace.h"
#include "support/ScriptedPicker.h"

namespace {

// The window's preview stands aside: what it says is the window's own test.
class SilentPreview : public ScreenshotPreview {
 public:
  std::optional<std::string> showPicture(const std::string&) override { return std::nullopt; }
  void showPlaceholder() override {}
};

// A path as the system's bytes: a name need not be UTF-8.
std::string rawPath(const QTemporaryDir& folder, const std::string& name) {
  return folder.path().toStdString() + "/" + name;
}

bool nothingWritten(const BuildWorkspace& work) {
  return QDir(work.appDir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Qt does not list names that are not UTF-8, so it cannot remove them.
auto removingAtTheEnd(const std::string& path) {
  return qScopeGuard([path] { std::filesystem::remove_all(path); });
}

// One odd file chosen as the map or the screenshot.
struct OddInput {
  const char* name;
  Member role;
  const char* fileName;
  std::function<void(const std::string&)> make;
  QString pickLine;   // what the pick adds after its usual lines ("%1" is the path); empty: nothing
  QString buildLine;  // how the build ends
  bool asRootToo = true;
};

const QString kNotRegular = "Build failed: could not read \"%1\": is not a regular file.";

const std::vector<OddInput> kOddInputs{
    {"pipe as map", Member::Map, "pipe.bsp", makePipe, "Warning: the map \"%1\" cannot be read: is not a regular file.",
     kNotRegular},
    {"pipe as screenshot", Member::Screenshot, "pipe.jpg", makePipe, "", kNotRegular},
    {"device as map", Member::Map, "null.bsp",
     [](const std::string& path) { QVERIFY(::symlink("/dev/null", path.c_str()) == 0); },
     "Warning: the map \"%1\" cannot be read: is not a regular file.", kNotRegular},
    {"folder as screenshot", Member::Screenshot, "folder.jpg",
     [](const std::string& path) { QVERIFY(QDir().mkpath(QString::fromStdString(path))); }, "",
     "Build failed: could not read \"%1\": Is a directory."},
    {"link loop as map", Member::Map, "loop.bsp", makeLinkLoop,
     "Warning: the map \"%1\" cannot be read: Too many levels of symbolic links.",
     "Build failed: could not read \"%1\": Too many levels of symbolic links."},
    {"missing map", Member::Map, "gone.bsp", [](const std::string&) {},
     "Warning: the map \"%1\" cannot be read: No such file or directory.",
     "Build failed: could not read \"%1\": No such file or directory."},
    {"unreadable map", Member::Map, "locked.bsp",
     [](const std::string& path) {
       writeFile(QString::fromStdString(path), QByteArray::fromStdString(kMapHeader));
       makeUnreadable(path);
     },
     "Warning: the map \"%1\" cannot be read: Permission denied.",
     "Build failed: could not read \"%1\": Permission denied.", false},
    {"empty map", Member::Map, "empty.bsp",
     [](const std::string& path) { writeFile(QString::fromStdString(path), {}); },
     "Warning: the map \"%1\" is an empty file, not a compiled map the game can load.", "dm1.pk3 Done."},
    {"empty screenshot", Member::Screenshot, "empty.jpg",
     [](const std::string& path) { writeFile(QString::fromStdString(path), {}); },
     "Warning: the screenshot \"%1\" is an empty file, not a JPEG picture; the game shows levelshots only as JPEG.",
     "dm1.pk3 Done."},
    {"PNG named .jpg", Member::Screenshot, "shot.png.jpg",
     [](const std::string& path) { writeFile(QString::fromStdString(path), QByteArray::fromStdString(kPngHeader)); },
     "Warning: the screenshot \"%1\" is a PNG picture, not a JPEG picture; the game shows levelshots only as JPEG.",
     "dm1.pk3 Done."},
    {"text named .bsp", Member::Map, "notes.bsp",
     [](const std::string& path) { writeFile(QString::fromStdString(path), "IBSP is what it should say\n"); },
     "Warning: the map \"%1\" is a text file, not a compiled map the game can load.", "dm1.pk3 Done."},
};

std::string refusalFor(const std::string& workName, const char* reason) {
  return "Build refused: the work name \"" + workName + "\" " + reason + ".";
}

}  // namespace

class OddInputsTest : public QObject {
  Q_OBJECT

 private slots:
  void oddInputsGetOneLineAndRefusedBuildsWriteNothing_data() {
    QTest::addColumn<int>("row");
    for (std::size_t row = 0; row < kOddInputs.size(); ++row) QTest::newRow(kOddInputs[row].name) << int(row);
  }
  void oddInputsGetOneLineAndRefusedBuildsWriteNothing() {
    QFETCH(int, row);
    const OddInput& odd = kOddInputs[static_cast<std::size_t>(row)];
    if (!odd.asRootToo && runningAsRoot()) QSKIP("the superuser reads it all the same");
    BuildWorkspace work;
    const std::string path = rawPath(work.inputs, odd.fileName);
    odd.make(path);
    const QString shown = QString::fromStdString(path);

    ScriptedPicker picker;
    picker.answer(path);
    ProjectState state{.App_Dir = work.request.App_Dir, .BSP_File = {}, .SS_File = {}, .Work_Name = {}};
    RecordingLog log;
    SilentPreview preview;
    QVERIFY(odd.role == Member::Map ? pickMap(picker, state, log) : pickScreenshot(picker, preview, state, log));
    const QStringList expected =
        odd.pickLine.isEmpty() ? QStringList() : QStringList{QString(odd.pickLine).replace("%1", shown)};
    QCOMPARE(log.lines.mid(odd.role == Member::Map ? 2 : 1), expected);
    QVERIFY(nothingWritten(work));

    (odd.role == Member::Map ? work.request.BSP_File : work.request.SS_File) = path;
    const QString buildLine = QString(odd.buildLine).replace("%1", shown);
    QCOMPARE(work.build().last(), buildLine);
    if (work.outcome.packaged()) return;
    QVERIFY(nothingWritten(work));
    // The dry run stops at the same line.
    const DiskFileSystem files;
    QCOMPARE(QString::fromStdString(std::get<std::string>(planBuild(work.request, files))), buildLine);
  }

  void workNamesAreRefusedBeforeAnythingIsWritten_data() {
    QTest::addColumn<QByteArray>("workName");
    QTest::addColumn<QString>("reason");
    QTest::newRow("starts with a dot") << QByteArray(".dm1") << "starts with \".\", which hides its files";
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << "is not valid UTF-8";
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << "is not valid UTF-8";
    QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80") << "is not valid UTF-8";
    QTest::newRow("cut short") << QByteArray("a\xe2\x82") << "is not valid UTF-8";
    // Valid, but the arena's Windows-1252 and the package's UTF-8 would name two maps.
    QTest::newRow("accented letter") << QByteArray("cwcaf\xc3\xa9")
                                     << QString::fromUtf8(
                                            "contains \"\u00e9\"; the game loads only names in printable ASCII");
    QTest::newRow("emoji") << QByteArray("dm\xf0\x9f\x98\x80x")
                           << QString::fromUtf8(
                                  "contains \"\U0001F600\"; the game loads only names in printable ASCII");
  }
  void workNamesAreRefusedBeforeAnythingIsWritten() {
    QFETCH(QByteArray, workName);
    QFETCH(QString, reason);
    BuildWorkspace work;
    work.request.Work_Name = workName.toStdString();
    work.build();
    QCOMPARE(work.outcome.line, refusalFor(workName.toStdString(), reason.toUtf8().constData()));
    QVERIFY(nothingWritten(work));
  }

  void workNameLengthFollowsTheFileSystemsLimit_data() {
    QTest::addColumn<int>("overLimit");  // bytes past the longest name that still packs
    QTest::newRow("longest name") << 0;
    QTest::newRow("one byte more") << 1;
  }
  void workNameLengthFollowsTheFileSystemsLimit() {
    QFETCH(int, overLimit);
    BuildWorkspace work;
    const long limit = ::pathconf(work.request.App_Dir.c_str(), _PC_NAME_MAX);
    QVERIFY(limit > 0);
    // The longest name a build makes is libzip's temporary file for the package's
    // own: ".<work name>.pk3.cratewright-XXXXXX.XXXXXX".
    const std::size_t fits = static_cast<std::size_t>(limit) - std::string("..pk3.cratewright-XXXXXX.XXXXXX").size();
    const std::string workName(fits + static_cast<std::size_t>(overLimit), 'a');
    work.request.Work_Name = workName;

    work.build();
    if (overLimit == 0) {
      QCOMPARE(work.outcome.line, workName + ".pk3 Done.");
      return;
    }
    const std::string reason = "is too long: the file names made from it need up to " + std::to_string(limit + 1) +
                               " bytes, and the file system allows " + std::to_string(limit);
    QCOMPARE(work.outcome.line, refusalFor(workName, reason.c_str()));
    QVERIFY(nothingWritten(work));
  }

  void namesAreUsedAsTheSystemsBytes() {
    // A folder whose name is not UTF-8 holds a map with a plain name: it packs.
    BuildWorkspace work;
    const std::string folder = rawPath(work.inputs, "d\xe9j\xe0");
    const auto cleanUp = removingAtTheEnd(folder);
    QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
    work.request.BSP_File = folder + "/dm1.bsp";
    QVERIFY(::rename(work.mapPath.toLocal8Bit().constData(), work.request.BSP_File.c_str()) == 0);
    work.request.Work_Name = workNameFromMapPath(work.request.BSP_File);
    QCOMPARE(work.build().last(), "dm1.pk3 Done.");
    QCOMPARE(fileBytes(work.map()), QByteArray::fromStdString(mapBytes(200000, 1)));

    // A map whose own name is not UTF-8 gives a work name the package cannot store.
    BuildWorkspace another;
    another.request.BSP_File = rawPath(another.inputs, "caf\xe9.bsp");
    const auto alsoCleanUp = removingAtTheEnd(another.request.BSP_File);
    QVERIFY(::rename(another.mapPath.toLocal8Bit().constData(), another.request.BSP_File.c_str()) == 0);
    another.request.Work_Name = workNameFromMapPath(another.request.BSP_File);
    another.build();
    QCOMPARE(another.outcome.line, refusalFor("caf\xe9", "is not valid UTF-8"));
    QVERIFY(nothingWritten(another));
  }

  void packageThatMayNotBeReplacedIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << "read-only"
                               << "is read-only";
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("pipe") << "pipe"
                          << "is not a regular file";
  }
  void packageThatMayNotBeReplacedIsLeftAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    BuildWorkspace work;
    work.request.deleteDuplicates = true;
    if (kind == "read-only") {
      QCOMPARE(work.build().last(), "dm1.pk3 Done.");
      QVERIFY(QFile::setPermissions(work.package(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else {
      QVERIFY(QDir().mkpath(work.appDir.filePath("PK3")));
      if (kind == "folder") QVERIFY(QDir().mkpath(work.package()));
      if (kind == "pipe") makePipe(work.package().toStdString());
    }
    const QByteArray stagedMap = fileBytes(work.map());
    const QByteArray packageBefore = kind == "read-only" ? fileBytes(work.package()) : QByteArray();
    writeFile(work.mapPath, QByteArray::fromStdString(mapBytes(1000, 2)));

    QCOMPARE(work.build().last(),
             "Build refused: cannot replace the package \"" + work.package() + "\": " + reason + ".");
    QCOMPARE(fileBytes(work.map()), stagedMap);
    if (kind == "read-only") {
      QCOMPARE(fileBytes(work.package()), packageBefore);
      QCOMPARE(QFileInfo(work.package()).permissions() & QFileDevice::WriteOwner, 0);
    }
  }

  void composerRefusesWhatTheArenaFileCannotHold_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");
    const char* const labels[] = {"Map name", "Map Description", "Map type"};
    struct Odd {
      QByteArray text;
      const char* tag;
      const char* what;
    };
    const Odd odd[] = {{"the \"big\" one", "quote", "a double quote"},
                       {"two\nlines", "line feed", "a line break"},
                       {"two\rlines", "carriage return", "a line break"},
                       {QByteArray("a\0b", 3), "NUL", "a NUL character"}};
    for (int field = 0; field < 3; ++field) {
      for (const Odd& each : odd) {
        QTest::addRow("%s, %s", labels[field], each.tag)
            << field << each.text
            << QString("%1 contains %2; the game's arena file cannot hold one.").arg(labels[field], each.what);
      }
    }
  }
  void composerRefusesWhatTheArenaFileCannotHold() {
    QFETCH(int, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    ArenaFields fields{"map", "Description", "dm"};
    (field == 0 ? fields.mapname : field == 1 ? fields.mapdes : fields.gametype) = text.toStdString();
    ProjectState state{.App_Dir = {}, .BSP_File = {}, .SS_File = {}, .Work_Name = "dm1"};
    RecordingLog log;
    QVERIFY(!writeArenaScript(arenaTemplate(), fields, state, log));
    QCOMPARE(log.lines, QStringList{line});
    QCOMPARE(state.Work_Name, "dm1");
  }

  void commandLineGivesTheWindowsLines() {
    const BuildWorkspace work;
    const QString png = work.inputs.filePath("shot.png.jpg");
    const QString text = work.inputs.filePath("notes.bsp");
    writeFile(png, QByteArray::fromStdString(kPngHeader));
    writeFile(text, "not a map\n");
    const auto pack = [&](const QStringList& arguments) {
      QProcess program;
      program.start(PACK_PROGRAM, QStringList{"-C", work.appDir.path()} + arguments);
      program.waitForFinished(60000);
      return std::pair{program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
    };

    const auto [refused, refusal] = pack({"--description", "the \"big\" one", work.mapPath, work.shotPath});
    // As "Missing info!" is, this is a command line the build cannot use.
    QCOMPARE(refused, 2);
    QCOMPARE(refusal,
             "cratewright-pack: Map Description contains a double quote; the game's arena file cannot hold "
             "one.\nTry 'cratewright-pack --help' for more information.\n");
    QVERIFY(nothingWritten(work));

    // The same warnings the pickers log; the build goes on as the window's does.
    ProjectState state{.App_Dir = work.request.App_Dir, .BSP_File = {}, .SS_File = {}, .Work_Name = {}};
    ScriptedPicker picker;
    picker.answer(text.toStdString());
    picker.answer(png.toStdString());
    RecordingLog log;
    SilentPreview preview;
    pickMap(picker, state, log);
    pickScreenshot(picker, preview, state, log);
    const auto [status, warnings] = pack({text, png});
    QCOMPARE(status, 0);
    QCOMPARE(warnings, log.lines[2] + "\n" + log.lines[4] + "\n");
    QVERIFY(warnings.startsWith("Warning: the map"));
    // Warnings are no failures: --quiet leaves them out.
    QCOMPARE(pack({"-q", "-r", text, png}), std::pair(0, QString()));
  }
};

QTEST_GUILESS_MAIN(OddInputsTest)
#include "tst_odd_inputs.moc"
