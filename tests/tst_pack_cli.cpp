// cratewright-pack as a script runs it: a separate process, its output and its exit status.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <csignal>

#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/PackProgram.h"
#include "support/PackageReader.h"
#include "support/SampleFiles.h"
#include "support/TestWindow.h"

namespace {

// Every file and folder below a folder, with each file's bytes.
QMap<QString, QByteArray> treeOf(const QString& folder) {
  QMap<QString, QByteArray> tree;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    tree.insert(QDir(folder).relativeFilePath(path), it.fileInfo().isFile() ? fileBytes(path) : QByteArray("<dir>"));
  }
  return tree;
}

// A map and a JPEG screenshot in a fresh folder, packed from there.
struct Inputs {
  Inputs() {
    writeFile(map, QByteArray::fromStdString(loadableMap(50000)));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(shot, "JPEG");
  }
  QTemporaryDir folder;
  QString map = folder.filePath("dm1.bsp");
  QString shot = folder.filePath("shot.jpg");
};

// Runs cratewright-pack with its standard output a pipe nobody reads any more
// and SIGPIPE as a fresh shell leaves it; returns its exit status (-1 when a
// signal ended it), its standard error in `err`.
int packIntoClosedPipe(const QStringList& arguments, const QString& workingFolder, QString& err) {
  int output[2];
  if (::pipe(output) != 0) return -2;
  ::close(output[0]);
  QTemporaryFile errFile;
  if (!errFile.open()) return -2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFile.handle(), STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  QList<QByteArray> words{QByteArray(PACK_PROGRAM), "-C", workingFolder.toLocal8Bit()};
  for (const QString& argument : arguments) words << argument.toLocal8Bit();
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, PACK_PROGRAM, &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(output[1]);
  int status = 0;
  if (spawned != 0 || ::waitpid(child, &status, 0) != child) return -2;
  err = QString::fromUtf8(fileBytes(errFile.fileName()));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Picks the map and the screenshot, writes the arena script and builds, as a
// user of the window would.
void buildInWindow(const TestWindow& window, const QString& map, const QString& shot, bool packCustomFiles) {
  window.picker->answer(map.toStdString());
  window.picker->answer(shot.toStdString());
  window.click("BSP_Pick");
  window.click("SS_Pick");
  window.click("Make_Script");
  if (packCustomFiles) window.click("Pack_Custom");
  window.click("Build_OK");
}

const QString kHint = QStringLiteral("Try 'cratewright-pack --help' for more information.\n");

}  // namespace

class PackCliTest : public QObject {
  Q_OBJECT

 private slots:
  // On a terminal, standard error shows the running step's progress; never
  // with -q, and the log on standard output stays as it is.
  void progressShowsOnATerminalOnly_data() {
    QTest::addColumn<QString>("quiet");
    QTest::newRow("log") << "";
    QTest::newRow("quiet") << "-q";
  }
  void progressShowsOnATerminalOnly() {
    QFETCH(QString, quiet);
    const Inputs inputs;
    QTemporaryDir out;
    // script(1) gives the program a terminal; its standard output goes to a file.
    const QString command =
        QString("'%1' %2 '%3' '%4' > log.txt").arg(QStringLiteral(PACK_PROGRAM), quiet, inputs.map, inputs.shot);
    QProcess terminal;
    terminal.setWorkingDirectory(out.path());
    terminal.start("script", {"-qec", command, "/dev/null"});
    QVERIFY(terminal.waitForFinished(60000));
    QCOMPARE(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAllStandardOutput();
    QCOMPARE(shown.contains("Packing /maps/dm1.bsp 100%"), quiet.isEmpty());
    QVERIFY(!fileBytes(out.filePath("log.txt")).contains('%'));
  }

  // Interrupted, cratewright-pack stops the build at its next safe point: the
  // old package stays as it was, no temporary file is left, the line that says
  // so goes to standard error, and the exit status is the interruption's. How
  // long that takes is the benchmark's to measure.
  void interruptionStopsTheBuild_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
  }
  void interruptionStopsTheBuild() {
    QFETCH(int, signal);
    const Inputs inputs;
    // Large enough to take seconds at CMP9.
    writeFile(inputs.map, QByteArray::fromStdString(mapBytes(24 << 20, 5)));
    QTemporaryDir out;
    QDir().mkpath(out.filePath("PK3"));
    QVERIFY(writePackage(out.filePath("PK3/dm1.pk3"), {{"maps/old.bsp", "an earlier map"}}));
    const QByteArray before = fileBytes(out.filePath("PK3/dm1.pk3"));

    QProcess pack;
    pack.start(QStringLiteral(PACK_PROGRAM), {"-C", out.path(), "-l", "9", inputs.map, inputs.shot});
    QByteArray log;
    while (!log.contains("Packing /maps/dm1.bsp\n") && pack.waitForReadyRead(60000))
      log += pack.readAllStandardOutput();
    QVERIFY2(log.contains("Packing /maps/dm1.bsp\n"), log.constData());
    ::kill(static_cast<pid_t>(pack.processId()), signal);
    QVERIFY(pack.waitForFinished(60000));

    QCOMPARE(pack.exitStatus(), QProcess::NormalExit);
    QCOMPARE(pack.exitCode(), 128 + signal);
    QCOMPARE(pack.readAllStandardError(), QByteArray("Build stopped before it was done: dm1.pk3 is left as it was.\n"));
    QCOMPARE(fileBytes(out.filePath("PK3/dm1.pk3")), before);
    QCOMPARE(filesBelow(out.path()), QStringList({"PK3/dm1.pk3", "output/gfx/menus/levelshots/dm1.jpg",
                                                  "output/maps/dm1.bsp", "output/scripts/dm1.arena"}));
  }

  // An empty arena script is packed as it is; the line before "Done." says
  // what that means and how to mend it, in the command line's words.
  void emptyArenaScriptIsNamedBeforeDone() {
    const Inputs inputs;
    const QString arena = inputs.folder.filePath("empty.arena");
    writeFile(arena, "\r\n");
    QTemporaryDir out;
    const ProgramRun run = pack({"-a", arena.toStdString(), inputs.map.toStdString(), inputs.shot.toStdString()},
                                out.path().toStdString());
    QCOMPARE(run.status, 0);
    const QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({"dm1.pk3 is written, but its arena script is empty, so the game's menus will not list the "
                          "map: give the arena's fields (-d, -t) or a script that is not empty (--arena), then build "
                          "again.",
                          "dm1.pk3 Done."}));
  }

  void packageEqualsTheOneTheWindowBuilds() {
    const Inputs inputs;
    TestWindow window;
    window.picker->answer(inputs.map.toStdString());
    window.picker->answer(inputs.shot.toStdString());
    window.click("BSP_Pick");
    window.click("SS_Pick");
    window.click("Make_Script");
    window.click("Option6");
    window.click("Build_OK");
    const QStringList windowLog = window.log().mid(window.log().lastIndexOf(QString(114, '-')));

    QTemporaryDir out;
    const ProgramRun run =
        pack({"-l", "6", inputs.map.toStdString(), inputs.shot.toStdString()}, out.path().toStdString());
    QCOMPARE(run.status, 0);
    QCOMPARE(QString::fromStdString(run.err), QString());
    QCOMPARE(QString::fromStdString(run.out), windowLog.join('\n') + '\n');
    QCOMPARE(readPackage(out.filePath("PK3/dm1.pk3")).size(), 3);
    QCOMPARE(fileBytes(out.filePath("PK3/dm1.pk3")), fileBytes(window.path("PK3/dm1.pk3")));
  }

  // Both front ends run one build: with custom files or without, what follows
  // the result line is the same, and only the note's remedy speaks each one's
  // language.
  void bothFrontEndsSayTheSameAfterTheResult_data() {
    QTest::addColumn<bool>("customFiles");
    QTest::newRow("custom files packed") << true;
    QTest::newRow("three files only") << false;
  }
  void bothFrontEndsSayTheSameAfterTheResult() {
    QFETCH(bool, customFiles);
    const Inputs inputs;
    const QString data = inputs.folder.filePath("baseq3");
    const QString map = data + "/maps/dm1.bsp";
    writeTree(data, {{"maps/dm1.bsp", QByteArray::fromStdString(
                                          mapUsing({"textures/dm1/glow", "textures/dm1/gone", "textures/base/stock"}))},
                     {"textures/dm1/glow.tga", QByteArray::fromStdString(tgaPicture(2, 24, 4, 4))}});
    QVERIFY(writePackage(data + "/pak0.pk3", {{"textures/base/stock.tga", "the game's own"}}));
    // The lines from the result on, each front end's program folder named alike.
    const auto fromResult = [](QStringList lines, const QString& folder) {
      lines.replaceInStrings(folder, "<folder>");
      while (!lines.isEmpty() && !lines.first().startsWith("Result: ")) lines.removeFirst();
      return lines;
    };

    TestWindow window;
    buildInWindow(window, map, inputs.shot, customFiles);
    const QStringList windowLines = fromResult(window.log(), window.appDir.path());

    QTemporaryDir out;
    std::vector<std::string> arguments{map.toStdString(), inputs.shot.toStdString()};
    if (customFiles) arguments.push_back("--assets");
    const ProgramRun run = pack(arguments, out.path().toStdString());
    QCOMPARE(run.status, 0);
    const QStringList commandLines =
        fromResult(QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts), out.path());

    const qsizetype done = windowLines.indexOf("dm1.pk3 Done.");
    QVERIFY2(done > 0, qPrintable(windowLines.join('\n')));
    QCOMPARE(commandLines.mid(0, done + 1), windowLines.mid(0, done + 1));
    // The package check runs with the custom files, beside the data folder's
    // archives. The file found nowhere was named once, before the result; the
    // line before "Done." says what the package lacks.
    QCOMPARE(done > 1, customFiles);
    if (customFiles) {
      QCOMPARE(windowLines.mid(1, done - 1),
               QStringList{"dm1.pk3 is written, but 1 file its map uses is found nowhere (named above): put it in "
                           "the data folder \"" +
                           data + "\", then build again."});
      QCOMPARE(window.log().filter("textures/dm1/gone").size(), 1);
      QCOMPARE(windowLines.size(), done + 1);
      QCOMPARE(commandLines.size(), done + 1);
    } else {
      const QString note = "Note: the map uses 1 file that is not in the package (textures/dm1/glow.tga); ";
      QCOMPARE(windowLines.mid(done + 1), QStringList{note + "tick \"Pack custom files\" to pack it."});
      QCOMPARE(commandLines.mid(done + 1), QStringList{note + "add --assets to pack it."});
    }
  }

  // Packing custom files, both front ends say the same in the same order
  // (what the search found wanting after the "Packing" lines) and pack the
  // same: what the game's own data lacks is a note, a passed-over definition
  // is named, and a sound is found under the extension it has.
  void customFilesReadTheSameFromBothFrontEnds() {
    const Inputs inputs;
    const QString data = inputs.folder.filePath("baseq3");
    const auto glow = [](const QByteArray& image) {
      return "textures/dm1/glow\n{\n  {\n    map textures/dm1/" + image + ".tga\n  }\n}\n";
    };
    const std::string music = "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/dm1/track\"\n}\n";
    writeTree(data, {{"maps/dm1.bsp", QByteArray::fromStdString(mapUsing(
                                          {"textures/skies/dusk", "textures/dm1/glow", "textures/dm1/gone"}, music))},
                     {"scripts/a.shader", glow("a")},
                     {"scripts/b.shader", glow("b")},
                     {"textures/dm1/a.tga", QByteArray::fromStdString(tgaPicture(2, 24, 8, 8))},
                     {"textures/dm1/b.tga", QByteArray::fromStdString(tgaPicture(2, 24, 8, 8))},
                     {"music/dm1/track.ogg", "track"}});
    QVERIFY(writePackage(data + "/pak0.pk3",
                         {{"scripts/sky.shader", "textures/skies/dusk\n{\n  skyParms env/dusk 512 -\n}\n"}}));
    const QString map = data + "/maps/dm1.bsp";

    TestWindow window;
    buildInWindow(window, map, inputs.shot, true);
    const QStringList log = window.log();
    qsizetype writing = 0;
    while (writing < log.size() && !log[writing].startsWith("Writing /PK3/")) ++writing;
    qsizetype report = writing;
    while (report > 0 && !log[report - 1].startsWith("Packing /")) --report;

    QTemporaryDir out;
    const ProgramRun run = pack({"--assets", map.toStdString(), inputs.shot.toStdString()}, out.path().toStdString());
    QCOMPARE(run.status, 0);
    const QStringList packLog = QString::fromStdString(run.out)
                                    .split('\n', Qt::SkipEmptyParts)
                                    .replaceInStrings(out.path(), window.appDir.path());
    QCOMPARE(packLog, log.mid(log.lastIndexOf(QString(114, '-'))));
    QCOMPARE(log.mid(report, writing - report),
             QStringList({"Warning: scripts/a.shader line 1 defines shader \"textures/dm1/glow\", which the game takes "
                          "from scripts/b.shader line 1: this definition is dead weight",
                          "Note: the game's own shader \"textures/skies/dusk\" names env/dusk_rt, env/dusk_bk, "
                          "env/dusk_lf, env/dusk_ft, env/dusk_up and env/dusk_dn, which the game lacks too; the map "
                          "shows what the game's own maps show.",
                          "Missing: textures/dm1/gone (dm1.bsp: shader 2 \"textures/dm1/gone\")"}));
    QCOMPARE(readPackage(out.filePath("PK3/dm1.pk3")).keys(),
             QStringList({"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "music/dm1/track.ogg", "scripts/b.shader",
                          "scripts/dm1.arena", "textures/dm1/b.tga"}));
    QCOMPARE(fileBytes(out.filePath("PK3/dm1.pk3")), fileBytes(window.path("PK3/dm1.pk3")));
  }

  // Rebuilt later, from either front end and in another time zone, unchanged
  // inputs give the same bytes; SOURCE_DATE_EPOCH gives other bytes, the same
  // each time.
  void sameInputsGiveTheSameBytesEveryTime() {
    const Inputs inputs;
    TestWindow window;
    // Each returns the package, or what went wrong in its place.
    const auto buildInWindow = [&]() -> QByteArray {
      window.picker->answer(inputs.map.toStdString());
      window.picker->answer(inputs.shot.toStdString());
      window.click("BSP_Pick");
      window.click("SS_Pick");
      window.click("Make_Script");
      window.get<QCheckBox>("OverW")->setChecked(true);
      window.click("Build_OK");
      if (window.log().last() != "dm1.pk3 Done.") return window.log().last().toUtf8();
      return fileBytes(window.path("PK3/dm1.pk3"));
    };
    QTemporaryDir out;
    const auto buildOnCommandLine = [&](const std::map<std::string, std::string>& environment) -> QByteArray {
      const ProgramRun run = pack({"-q", "-r", inputs.map.toStdString(), inputs.shot.toStdString()},
                                  out.path().toStdString(), environment);
      if (run.status != 0) return QByteArray::fromStdString(run.err);
      return fileBytes(out.filePath("PK3/dm1.pk3"));
    };
    const std::map<std::string, std::string> elsewhere{{"TZ", "Pacific/Kiritimati"}};  // 14 hours from UTC
    const std::map<std::string, std::string> fixedDate{{"SOURCE_DATE_EPOCH", "1700000000"}};

    const QByteArray first = buildInWindow();
    QCOMPARE(buildOnCommandLine({}), first);
    QTest::qSleep(2100);  // the format's clock counts in steps of two seconds
    QCOMPARE(buildInWindow(), first);
    QCOMPARE(buildOnCommandLine({}), first);
    QCOMPARE(buildOnCommandLine(elsewhere), first);
    const QByteArray dated = buildOnCommandLine(fixedDate);
    QVERIFY(dated != first);
    QCOMPARE(buildOnCommandLine(fixedDate), dated);
  }

  void exitStatusTellsEachOutcome_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("lastOut");
    QTest::addColumn<QString>("err");
    QTest::newRow("packaged") << QStringList() << 0 << "dm1.pk3 Done."
                              << "";
    QTest::newRow("quiet") << QStringList{"-q"} << 0 << ""
                           << "";
    QTest::newRow("arena duplicate") << QStringList{"--again"} << 1 << QString(114, '-')
                                     << "Found duplicate: /output/dm1.arena\n";
    QTest::newRow("arena duplicate, quiet") << QStringList{"--again", "-q"} << 1 << ""
                                            << "Found duplicate: /output/dm1.arena\n";
    QTest::newRow("refused work name") << QStringList{"-n", "a/b"} << 1 << QString(114, '-')
                                       << "Build refused: the work name \"a/b\" contains \"/\".\n";
    QTest::newRow("work name past ASCII")
        << QStringList{"-n", QString::fromUtf8("cwcaf\u00e9")} << 1 << QString(114, '-')
        << QString::fromUtf8(
               "Build refused: the work name \"cwcaf\u00e9\" contains \"\u00e9\"; the game loads only names in "
               "printable ASCII.\n");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "cratewright-pack: unrecognized option '--bogus'\n" + kHint;
    QTest::newRow("folder for --assets as a separate word")
        << QStringList{"--assets", "data"} << 2 << ""
        << "cratewright-pack: give the data folder as --assets=data, with \"=\"\n" + kHint;
    QTest::newRow("value for a switch") << QStringList{"--replace=yes"} << 2 << ""
                                        << "cratewright-pack: option '--replace' doesn't allow an argument\n" + kHint;
    QTest::newRow("value for a long-only switch")
        << QStringList{"--dry-run=yes"} << 2 << ""
        << "cratewright-pack: option '--dry-run' doesn't allow an argument\n" + kHint;
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << ""
                                          << "cratewright-pack: invalid option -- 'x'\n" + kHint;
    QTest::newRow("level out of range")
        << QStringList{"-l", "10"} << 2 << ""
        << "cratewright-pack: the level must be a whole number from 1 to 9, not '10'\n" + kHint;
    QTest::newRow("level not a number")
        << QStringList{"--level=1x"} << 2 << ""
        << "cratewright-pack: the level must be a whole number from 1 to 9, not '1x'\n" + kHint;
    QTest::newRow("empty description") << QStringList{"-d", ""} << 2 << ""
                                       << "cratewright-pack: the description (--description) is empty\n" + kHint;
    QTest::newRow("empty types") << QStringList{"--types="} << 2 << ""
                                 << "cratewright-pack: the game types (--types) are empty\n" + kHint;
    QTest::newRow("empty name") << QStringList{"-n", ""} << 2 << ""
                                << "cratewright-pack: the map name (--name) is empty\n" + kHint;
    QTest::newRow("missing operand") << QStringList{"--one-operand"} << 2 << ""
                                     << "cratewright-pack: missing SCREENSHOT\n" + kHint;
    QTest::newRow("extra operand") << QStringList{"--extra-operand"} << 2 << ""
                                   << "cratewright-pack: unexpected operand 'extra'\n" + kHint;
  }
  void exitStatusTellsEachOutcome() {
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, lastOut);
    QFETCH(QString, err);
    const Inputs inputs;
    QTemporaryDir out;
    QStringList operands{inputs.map, inputs.shot};
    if (options.removeAll("--again") > 0) {
      QCOMPARE(pack({inputs.map.toStdString(), inputs.shot.toStdString()}, out.path().toStdString()).status, 0);
    }
    if (options.removeAll("--one-operand") > 0) operands.removeLast();
    if (options.removeAll("--extra-operand") > 0) operands << "extra";
    std::vector<std::string> arguments;
    for (const QString& argument : options + operands) arguments.push_back(argument.toStdString());
    const ProgramRun run = pack(arguments, out.path().toStdString());
    QCOMPARE(QString::fromStdString(run.err), err);
    QCOMPARE(run.status, status);
    // A build's log ends in "Done."; a stopped one ends before its last line, which went to standard error.
    const QStringList outLines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(outLines.isEmpty() ? QString() : outLines.last(), lastOut);
    if (status == 2) QVERIFY(QDir(out.path()).isEmpty());
  }

  void dryRunShowsThePlanAndWritesNothing() {
    const Inputs inputs;
    QTemporaryDir out;
    QVERIFY(pack({inputs.map.toStdString(), inputs.shot.toStdString()}, out.path().toStdString()).status == 0);
    const QMap<QString, QByteArray> before = treeOf(out.path());
    const QMap<QString, QByteArray> inputsBefore = treeOf(inputs.folder.path());

    const ProgramRun run = pack({"--dry-run", "-r", "-l", "9", inputs.map.toStdString(), inputs.shot.toStdString()},
                                out.path().toStdString());
    QCOMPARE(run.status, 0);
    const QString arena = out.filePath("output/scripts/dm1.arena");
    const QString arenaSize = QString::number(QFileInfo(arena).size());
    const QString shotSize = QString::number(QFileInfo(inputs.shot).size());
    QCOMPARE(QString::fromStdString(run.out),
             "Would stage " + arena + " (" + arenaSize + " bytes)\n" + "Would stage " +
                 out.filePath("output/gfx/menus/levelshots/dm1.jpg") + " (" + shotSize + " bytes)\n" + "Would stage " +
                 out.filePath("output/maps/dm1.bsp") + " (50000 bytes)\n" +
                 "Would pack maps/dm1.bsp (50000 bytes) into " + out.filePath("PK3/dm1.pk3") + "\n" +
                 "Would pack gfx/menus/levelshots/dm1.jpg (" + shotSize + " bytes) into " +
                 out.filePath("PK3/dm1.pk3") + "\n" + "Would pack scripts/dm1.arena (" + arenaSize + " bytes) into " +
                 out.filePath("PK3/dm1.pk3") + "\n");
    QCOMPARE(treeOf(out.path()), before);
    QCOMPARE(treeOf(inputs.folder.path()), inputsBefore);

    const ProgramRun stopped =
        pack({"--dry-run", inputs.map.toStdString(), inputs.shot.toStdString()}, out.path().toStdString());
    QCOMPARE(stopped.status, 1);
    QCOMPARE(QString::fromStdString(stopped.err), QStringLiteral("Found duplicate: /output/dm1.arena\n"));
    QCOMPARE(treeOf(out.path()), before);
  }

  void directoryOptionKeepsTheWorkingFolderClean() {
    const Inputs inputs;
    QTemporaryDir working;
    QTemporaryDir target;
    QCOMPARE(pack({"-C", target.path().toStdString(), inputs.map.toStdString(), inputs.shot.toStdString()},
                  working.path().toStdString())
                 .status,
             0);
    QVERIFY(QDir(working.path()).isEmpty());
    QCOMPARE(QStringList(treeOf(target.path()).keys()),
             QStringList({"PK3", "PK3/dm1.pk3", "output", "output/gfx", "output/gfx/menus",
                          "output/gfx/menus/levelshots", "output/gfx/menus/levelshots/dm1.jpg", "output/maps",
                          "output/maps/dm1.bsp", "output/scripts", "output/scripts/dm1.arena"}));
  }

  void closedPipeFailsTheCommandButNotTheBuild() {
    const Inputs inputs;
    QTemporaryDir out;
    QString err;
    QCOMPARE(packIntoClosedPipe({inputs.map, inputs.shot}, out.path(), err), 1);
    QCOMPARE(err, QStringLiteral("cratewright-pack: could not write to standard output: Broken pipe\n"));
    // The build went on to its end: no lock or temporary file is left to block the next one.
    QCOMPARE(QStringList(treeOf(out.path()).keys()),
             QStringList({"PK3", "PK3/dm1.pk3", "output", "output/gfx", "output/gfx/menus",
                          "output/gfx/menus/levelshots", "output/gfx/menus/levelshots/dm1.jpg", "output/maps",
                          "output/maps/dm1.bsp", "output/scripts", "output/scripts/dm1.arena"}));
    QCOMPARE(readPackage(out.filePath("PK3/dm1.pk3")).size(), 3);
    QCOMPARE(pack({"-C", out.path().toStdString(), "-r", "-q", inputs.map.toStdString(), inputs.shot.toStdString()},
                  out.path().toStdString())
                 .status,
             0);

    // Help goes the same way.
    QCOMPARE(packIntoClosedPipe({"--help"}, out.path(), err), 1);
    QCOMPARE(err, QStringLiteral("cratewright-pack: could not write to standard output: Broken pipe\n"));
  }

  void givenArenaFileIsPackedAsItIs() {
    const Inputs inputs;
    const QByteArray script("{\r\nmap \"q\"\r\nlongname \"\xe9\"\r\n}\n");
    const QString arenaFile = inputs.folder.filePath("custom.arena");
    writeFile(arenaFile, script);
    QTemporaryDir out;
    QCOMPARE(pack({"--arena", arenaFile.toStdString(), "-n", "q", inputs.map.toStdString(), inputs.shot.toStdString()},
                  out.path().toStdString())
                 .status,
             0);
    QCOMPARE(readPackage(out.filePath("PK3/q.pk3")).value("scripts/q.arena"), script);

    const ProgramRun missing = pack(
        {"-a", inputs.folder.filePath("none.arena").toStdString(), inputs.map.toStdString(), inputs.shot.toStdString()},
        out.path().toStdString());
    QCOMPARE(missing.status, 1);
    QCOMPARE(
        QString::fromStdString(missing.err),
        "Build failed: could not read \"" + inputs.folder.filePath("none.arena") + "\": No such file or directory.\n");
  }

  void helpAndVersion() {
    const ProgramRun help = pack({"--help"}, QDir::tempPath().toStdString());
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.starts_with("Usage: cratewright-pack [OPTION]... MAP SCREENSHOT\n"));
    for (const char* option : {"--directory", "--name", "--description", "--types", "--arena", "--level", "--replace",
                               "--dry-run", "--quiet", "--help", "--version"}) {
      QVERIFY2(help.out.find(option) != std::string::npos, option);
    }
    const ProgramRun version = pack({"--version"}, QDir::tempPath().toStdString());
    QCOMPARE(version.status, 0);
    QCOMPARE(QString::fromStdString(version.out), QStringLiteral("cratewright-pack (Cratewright) 1.00\n"));
  }
};

QTEST_MAIN(PackCliTest)
#include "tst_pack_cli.moc"
