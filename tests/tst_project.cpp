// Project files: "Save Project" and "Open Project" on the real window, the
// file format itself, and cratewright-pack --project building the same package.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "projectfile/ProjectFile.h"
#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/PackProgram.h"
#include "support/PackageReader.h"
#include "support/TestWindow.h"

namespace {

// A mapper's folder: the map in maps/, its screenshot, and room for projects.
struct MapperFolder {
  MapperFolder() {
    QDir().mkpath(folder.filePath("maps"));
    writeFile(map, QByteArray::fromStdString(loadableMap(60000)));
    QImage picture(128, 96, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(shot, "JPEG");
  }
  QString path(const QString& relative) const { return folder.filePath(relative); }

  QTemporaryDir folder;
  QString map = folder.filePath("maps/dm1.bsp");
  QString shot = folder.filePath("shot.jpg");
  QString project = folder.filePath("crate_yard.cwproj");
};

// Everything the window shows or holds that a project sets, one line each, so
// that a difference names the control.
QStringList controlsOf(const TestWindow& window) {
  const auto items = [&](const char* name) {
    QStringList lines;
    const auto* list = window.get<QListWidget>(name);
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines.join('|');
  };
  QString level;
  for (int option = 1; option <= 9; ++option) {
    if (window.get<QRadioButton>(qPrintable("Option" + QString::number(option)))->isChecked()) {
      level += QString::number(option);
    }
  }
  const ProjectState& state = window.form->state();
  const QSize preview = window.get<QLabel>("SS_Ex")->pixmap().size();
  return {"BSP " + items("BSP"),
          "SS " + items("SS"),
          "mapname " + window.get<QLineEdit>("mapname")->text(),
          "mapdes " + window.get<QLineEdit>("mapdes")->text(),
          "gametype " + window.get<QLineEdit>("gametype")->text(),
          "Ar_Edit " + window.get<QPlainTextEdit>("Ar_Edit")->toPlainText(),
          "level " + level,
          QString("OverW ") + (window.get<QCheckBox>("OverW")->isChecked() ? "ticked" : "clear"),
          "caption " + window.form->windowTitle(),
          "preview " + QString::number(preview.width()) + "x" + QString::number(preview.height()),
          "BSP_File " + QString::fromStdString(state.BSP_File),
          "SS_File " + QString::fromStdString(state.SS_File),
          "Work_Name " + QString::fromStdString(state.Work_Name)};
}

// A window worked on the way a mapper does: both files picked, the fields
// filled, the script composed and then edited by hand, options changed.
void workOn(TestWindow& window, const MapperFolder& mapper) {
  window.picker->answer(mapper.map.toStdString());
  window.picker->answer(mapper.shot.toStdString());
  window.click("BSP_Pick");
  window.click("SS_Pick");
  window.get<QLineEdit>("mapname")->setText("crate_yard");
  window.get<QLineEdit>("mapdes")->setText(QString::fromUtf8("Crates \u00e0 la carte"));
  window.get<QLineEdit>("gametype")->setText("dm tdm");
  window.click("Make_Script");
  auto* editor = window.get<QPlainTextEdit>("Ar_Edit");
  editor->setPlainText(editor->toPlainText().replace("dm tdm", "dm tdm ctf") + "\n");
  window.click("Option7");
  window.click("OverW");
}

void saveProject(TestWindow& window, const QString& path) {
  window.picker->answer(path.toStdString());
  window.click("sAve_P");
}

QStringList openProject(TestWindow& window, const QString& path) {
  const qsizetype before = window.log().size();
  window.picker->answer(path.toStdString());
  window.click("Open_P");
  return window.log().mid(before);
}

QStringList buildLog(TestWindow& window) {
  const qsizetype before = window.log().size();
  window.click("Build_OK");
  return window.log().mid(before);
}

// The project file a test starts from, with %1 standing for a field to spoil.
const char* const kGoodProject = R"(version = 1
work_name = "dm1"
[files]
map = "maps/dm1.bsp"
screenshot = "shot.jpg"
[build]
level = 3
delete_duplicates = true
)";

}  // namespace

class ProjectTest : public QObject {
  Q_OBJECT

 private slots:
  void saveThenOpenGivesTheSameControlsAndPackage() {
    const MapperFolder mapper;
    TestWindow saved;
    workOn(saved, mapper);
    saveProject(saved, mapper.project);
    QCOMPARE(saved.log().last(), "Project saved: " + mapper.project);
    const ScriptedPicker::Showing& saveDialog = saved.picker->shown.back();
    QVERIFY(saveDialog.save && saveDialog.title == "Save your project" && saveDialog.filter == "*.cwproj");
    const QStringList controls = controlsOf(saved);
    const QStringList savedBuild = buildLog(saved);
    QCOMPARE(savedBuild.last(), QStringLiteral("crate_yard.pk3 Done."));

    TestWindow opened;
    QCOMPARE(openProject(opened, mapper.project),
             QStringList({"BSP file set.", "Work name: dm1", "Screenshot file set.", "Work name: crate_yard",
                          "Project opened: " + mapper.project}));
    const ScriptedPicker::Showing& openDialog = opened.picker->shown.back();
    QVERIFY(!openDialog.save && openDialog.title == "Open your project" && openDialog.filter == "*.cwproj");
    QCOMPARE(controlsOf(opened), controls);
    QCOMPARE(buildLog(opened), savedBuild);
    QCOMPARE(readPackage(opened.path("PK3/crate_yard.pk3")).size(), 3);
    QCOMPARE(fileBytes(opened.path("PK3/crate_yard.pk3")), fileBytes(saved.path("PK3/crate_yard.pk3")));

    // The next dialogs start in the project's folder.
    saveProject(opened, mapper.path("again.cwproj"));
    QCOMPARE(opened.picker->shown.back().initDir, mapper.folder.path().toStdString());
  }

  // "Open Project" then "Make PK3" builds again whatever "Delete duplicates"
  // was: the arena script an earlier build staged under the project's work
  // name is the project's own. So does cratewright-pack --project.
  void projectWithTheBoxClearRebuildsInTwoClicks() {
    const MapperFolder mapper;
    TestWindow first;
    workOn(first, mapper);
    first.click("OverW");
    saveProject(first, mapper.project);
    QCOMPARE(buildLog(first).last(), QStringLiteral("crate_yard.pk3 Done."));

    const std::string folder = first.appDir.path().toStdString();
    TestWindow again(
        {.fPicker = nullptr, .files = nullptr, .newZip = nullptr, .programFolder = [folder] { return folder; }});
    openProject(again, mapper.project);
    QVERIFY(!again.get<QCheckBox>("OverW")->isChecked());
    const QStringList rebuilt = buildLog(again);
    QCOMPARE(rebuilt.mid(1, 2), QStringList({"Replacing the project's staged arena script: /output/crate_yard.arena",
                                             "Building arena file..."}));
    QCOMPARE(rebuilt.last(), QStringLiteral("crate_yard.pk3 Done."));

    // Another work name is no longer the project's.
    again.get<QLineEdit>("mapname")->setText("crate_yard2");
    again.click("Make_Script");
    buildLog(again);
    QCOMPARE(buildLog(again).last(), QStringLiteral("Found duplicate: /output/crate_yard2.arena"));

    const QTemporaryDir out;
    for (const char* expected : {"Building arena file...",
                                 "Replacing the project's staged arena script: "
                                 "/output/crate_yard.arena"}) {
      const ProgramRun run = pack({"--project", mapper.project.toStdString()}, out.path().toStdString());
      QCOMPARE(run.status, 0);
      QCOMPARE(QString::fromStdString(run.out).split('\n').at(1), QString::fromLatin1(expected));
    }
  }

  void projectFileIsTextWithPathsRelativeToItsFolder() {
    MapperFolder mapper;
    const QTemporaryDir elsewhere;
    const QString outsideShot = elsewhere.filePath("outside.jpg");
    QVERIFY(QFile::copy(mapper.shot, outsideShot));
    TestWindow window;
    window.picker->answer(mapper.map.toStdString());
    window.picker->answer(outsideShot.toStdString());
    window.click("BSP_Pick");
    window.click("SS_Pick");
    saveProject(window, mapper.project);
    const QString text = QString::fromUtf8(fileBytes(mapper.project));
    QVERIFY2(text.contains("map = 'maps/dm1.bsp'") || text.contains("map = \"maps/dm1.bsp\""), qPrintable(text));
    QVERIFY2(text.contains(outsideShot), qPrintable(text));
    QVERIFY2(text.contains("level = 1"), qPrintable(text));

    // The mapper moves the whole folder: the map moves with the project.
    const QString moved = mapper.folder.path() + "-moved";
    QVERIFY(QDir().rename(mapper.folder.path(), moved));
    TestWindow reopened;
    openProject(reopened, moved + "/crate_yard.cwproj");
    QVERIFY(QDir().rename(moved, mapper.folder.path()));
    QCOMPARE(reopened.form->state().BSP_File, (moved + "/maps/dm1.bsp").toStdString());
    QCOMPARE(reopened.form->state().SS_File, outsideShot.toStdString());
  }

  void unknownKeysAreOneWarningAndTheRestOpens() {
    const MapperFolder mapper;
    writeFile(mapper.project, "colour = \"red\"\n" + QByteArray(kGoodProject) + "speed = 3\n[build.extra]\n");
    TestWindow window;
    const QStringList lines = openProject(window, mapper.project);
    QCOMPARE(lines.first(), "Ignored unknown keys in \"" + mapper.project + "\": colour, build.extra, build.speed.");
    QCOMPARE(lines.last(), "Project opened: " + mapper.project);
    QVERIFY(window.get<QRadioButton>("Option3")->isChecked());
    QVERIFY(window.get<QCheckBox>("OverW")->isChecked());
  }

  // Each damage, and the line the window gives for it ("%1" the project file,
  // "%2" its folder); cratewright-pack refuses it the same way.
  void damagedProjectChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");  // "<none>": no file at all, "<folder>": a folder
    QTest::addColumn<QString>("line");
    const QByteArray good(kGoodProject);
    const auto spoilt = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("no file") << QByteArray("<none>")
                             << "Project not opened: could not read \"%1\": No such file or directory.";
    QTest::newRow("a folder") << QByteArray("<folder>") << "Project not opened: could not read \"%1\": Is a directory.";
    // The common mistakes of a file edited by hand, in our words, where they are.
    QTest::newRow("table name not closed") << spoilt("[build]", "[build")
                                           << "Project not opened: \"%1\" line 6, column 7: a table's name is not "
                                              "closed with \"]\".";
    QTest::newRow("text not closed") << spoilt("\"dm1\"", "\"dm1")
                                     << "Project not opened: \"%1\" line 2, column 17: a text is not closed: the line "
                                        "ends before its closing quote.";
    QTest::newRow("text not closed at the end")
        << QByteArray(kGoodProject) + "[arena]\nscript = '''{\n"
        << "Project not opened: \"%1\" line 10, column 15: a text is not closed: "
           "the file ends before its closing quote.";
    QTest::newRow("no =")
        << spoilt("level = 3", "level 3")
        << "Project not opened: \"%1\" line 7, column 7: \"=\" is missing between a key and its value.";
    QTest::newRow("a key twice") << spoilt("level = 3", "level = 3\nlevel = 4")
                                 << "Project not opened: \"%1\" line 8, column 9: the key level is given twice.";
    QTest::newRow("a table twice") << QByteArray(kGoodProject) + "[build]\n"
                                   << "Project not opened: \"%1\" line 9, column 1: the table [build] is given twice.";
    QTest::newRow("a backslash") << spoilt("maps/dm1.bsp", "maps\\dm1.bsp")
                                 << "Project not opened: \"%1\" line 4, column 13: a text in double quotes holds \\d, "
                                    "which is no escape: write a backslash as \\\\, or put the text in single quotes.";
    QTest::newRow("text without quotes") << spoilt("\"dm1\"", "dm1")
                                         << "Project not opened: \"%1\" line 2, column 13: a value is no number, no "
                                            "true or false, and no text in quotes.";
    QTest::newRow("not UTF-8") << spoilt("dm1\"", "dm1\xff\"")
                               << "Project not opened: \"%1\" line 2, column 16: the file is not UTF-8 text.";
    QTest::newRow("no version") << spoilt("version = 1\n", "")
                                << "Project not opened: \"%1\" is no Cratewright project: it has no version.";
    QTest::newRow("newer version") << spoilt("version = 1", "version = 2")
                                   << "Project not opened: \"%1\" was saved by a newer Cratewright (project version "
                                      "2; this one reads version 1).";
    QTest::newRow("level 0") << spoilt("level = 3", "level = 0")
                             << "Project not opened: \"%1\" line 7, column 9: level must be a number from 1 to 9.";
    QTest::newRow("level 10") << spoilt("level = 3", "level = 10")
                              << "Project not opened: \"%1\" line 7, column 9: level must be a number from 1 to 9.";
    QTest::newRow("level as text")
        << spoilt("level = 3", "level = \"3\"")
        << "Project not opened: \"%1\" line 7, column 9: level must be a number from 1 to 9.";
    QTest::newRow("map as a number") << spoilt("\"maps/dm1.bsp\"", "3")
                                     << "Project not opened: \"%1\" line 4, column 7: map must be text in quotes.";
    QTest::newRow("box as text") << spoilt("= true", "= \"yes\"")
                                 << "Project not opened: \"%1\" line 8, column 21: delete_duplicates must be true or "
                                    "false.";
    QTest::newRow("files not a table") << QByteArray("version = 1\nfiles = \"maps/dm1.bsp\"\n")
                                       << "Project not opened: \"%1\" line 2, column 9: files must be a table.";
    QTest::newRow("moved map") << spoilt("maps/dm1.bsp", "maps/gone.bsp")
                               << "Project not opened: the map \"%2/maps/gone.bsp\" that \"%1\" names cannot be "
                                  "read: No such file or directory.";
    QTest::newRow("moved screenshot") << spoilt("shot.jpg", "old/shot.jpg")
                                      << "Project not opened: the screenshot \"%2/old/shot.jpg\" that \"%1\" names "
                                         "cannot be read: No such file or directory.";
    QTest::newRow("too large") << good + "# " + QByteArray(2 << 20, 'x') + "\n"
                               << "Project not opened: \"%1\" is too large for a project file (over 1 MiB).";
    // Passed around, a project may not publish what it should not.
    QTest::newRow("map outside its folder")
        << spoilt("maps/dm1.bsp", "../../../../../../etc/passwd")
        << "Project not opened: \"%1\" names the map \"../../../../../../etc/passwd\", which lies outside its folder; "
           "a project's relative paths stay inside it.";
    QTest::newRow("map that is a picture")
        << spoilt("maps/dm1.bsp", "shot.jpg")
        << "Project not opened: the map \"%2/shot.jpg\" that \"%1\" names is a JPEG picture, not a compiled map the "
           "game can load.";
  }
  void damagedProjectChangesNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    const MapperFolder mapper;
    if (content == "<folder>") {
      QDir().mkpath(mapper.project);
    } else if (content != "<none>") {
      writeFile(mapper.project, content);
    }
    const QString expected = line.replace("%1", mapper.project).replace("%2", mapper.folder.path());
    TestWindow window;
    workOn(window, mapper);
    const QStringList before = controlsOf(window);

    QCOMPARE(openProject(window, mapper.project), QStringList{expected});
    QCOMPARE(controlsOf(window), before);

    const QTemporaryDir out;
    const ProgramRun run = pack({"--project", mapper.project.toStdString()}, out.path().toStdString());
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromStdString(run.out), QString());
    const QString reason = expected.mid(QStringLiteral("Project not opened: ").size()).chopped(1);
    QCOMPARE(QString::fromStdString(run.err), "cratewright-pack: " + reason + "\n");
  }

  void cancelledOrFailedDialogsChangeNothing() {
    const MapperFolder mapper;
    TestWindow window;
    workOn(window, mapper);
    const QStringList before = controlsOf(window);
    const qsizetype lines = window.log().size();
    window.click("Open_P");  // the dialog answers with a cancel
    window.click("sAve_P");
    saveProject(window, mapper.path("no such folder/p.cwproj"));
    QCOMPARE(window.log().mid(lines),
             QStringList({"No project file set.", "No project file set.",
                          "Project not saved: could not write \"" + mapper.path("no such folder/p.cwproj") +
                              "\": No such file or directory."}));
    QCOMPARE(controlsOf(window), before);
  }

  void packingTheProjectGivesTheWindowsPackage() {
    const MapperFolder mapper;
    TestWindow window;
    workOn(window, mapper);
    saveProject(window, mapper.project);
    QStringList windowBuild = buildLog(window);

    const QTemporaryDir out;
    const ProgramRun run = pack({"--project", mapper.project.toStdString()}, out.path().toStdString());
    QCOMPARE(run.status, 0);
    QCOMPARE(QString::fromStdString(run.err), QString());
    windowBuild = windowBuild.mid(0, windowBuild.indexOf("crate_yard.pk3 Done.") + 1);  // a note may follow
    QCOMPARE(QString::fromStdString(run.out), windowBuild.join('\n') + '\n');
    QCOMPARE(readPackage(out.filePath("PK3/crate_yard.pk3")).size(), 3);
    QCOMPARE(fileBytes(out.filePath("PK3/crate_yard.pk3")), fileBytes(window.path("PK3/crate_yard.pk3")));
  }

  // Only the two files: the window names the map after the work, and so does
  // the arena script the pack command composes.
  void minimalProjectNamesTheMapAfterItsWork() {
    const MapperFolder mapper;
    writeFile(mapper.project, "version = 1\n[files]\nmap = 'maps/dm1.bsp'\nscreenshot = 'shot.jpg'\n");
    TestWindow window;
    QCOMPARE(openProject(window, mapper.project).last(), "Project opened: " + mapper.project);
    QCOMPARE(window.get<QLineEdit>("mapname")->text(), QStringLiteral("dm1"));

    const QTemporaryDir out;
    const ProgramRun run = pack({"-q", "--project", mapper.project.toStdString()}, out.path().toStdString());
    QCOMPARE(run.status, 0);
    QVERIFY2(readPackage(out.filePath("PK3/dm1.pk3")).value("scripts/dm1.arena").contains("map \"dm1\""),
             run.out.c_str());
  }

  // Files dropped anywhere on the window, over a button as over the editor
  // that would take them as text, take the buttons' roads; so does the file
  // the window is started with, as a double-click on a project starts it.
  void droppedFilesAndTheStartingFileOpenAsTheirButtonsDo() {
    const MapperFolder mapper;
    TestWindow saved;
    workOn(saved, mapper);
    saveProject(saved, mapper.project);

    TestWindow dropped;
    // As the system hands a drop to the window: at a point over a control.
    const auto drop = [&](const char* onto, const QString& path) {
      const QWidget* control = dropped.get<QWidget>(onto);
      const QPoint at = control->mapTo(dropped.form.get(), control->rect().center());
      QMimeData files;
      files.setUrls({QUrl::fromLocalFile(path)});
      QWindow* window = dropped.form->windowHandle();
      QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent dropping(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &dropping);
    };
    dropped.form->winId();  // the window the system hands drops to
    const qsizetype before = dropped.log().size();
    drop("BSP_Pick", mapper.map);
    drop("Ar_Edit", mapper.shot);
    drop("Debug_Out", mapper.path("notes.txt"));
    QCOMPARE(dropped.log().mid(before),
             QStringList({"BSP file set.", "Work name: dm1", "Screenshot file set.",
                          "Not opened: \"" + mapper.path("notes.txt") +
                              "\" is no map (.bsp), screenshot (.jpg) or project (.cwproj)."}));
    QVERIFY(dropped.get<QPlainTextEdit>("Ar_Edit")->toPlainText().isEmpty());
    QCOMPARE(QString::fromStdString(dropped.form->state().SS_File), mapper.shot);
    drop("mapdes", mapper.project);
    QCOMPARE(controlsOf(dropped), controlsOf(saved));
    QCOMPARE(dropped.log().last(), "Project opened: " + mapper.project);

    TestWindow started;
    started.form->openCommandLine({mapper.project.toStdString()});
    QCOMPARE(controlsOf(started), controlsOf(saved));
    QCOMPARE(started.log().last(), "Project opened: " + mapper.project);
    QVERIFY(started.picker->shown.empty());
  }

  // What the command line gives wins over the project; the rest is the project's.
  void commandLineOverridesTheProject_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("levelLine");
    QTest::addColumn<QByteArray>("arena");
    QTest::addColumn<int>("status");
    const QByteArray projectArena = "{\r\nmap \"crate_yard\"\r\nlongname \"Crates \xe0 la carte\"\r\ntype \"dm tdm "
                                    "ctf\"\r\n}\r\n";
    QTest::newRow("level") << QStringList{"-l", "2"} << "crate_yard"
                           << "Creating PK3, Compression level 2 ..." << projectArena << 0;
    QTest::newRow("name") << QStringList{"-n", "other"} << "other"
                          << "Creating PK3, Compression level 7 ..."
                          << QByteArray(
                                 "{\r\nmap \"other\"\r\nlongname \"Crates \xe0 la carte\"\r\ntype \"dm "
                                 "tdm\"\r\n}")
                          << 0;
    // The project's script names its own map, which the package does not hold.
    QTest::newRow("map and screenshot") << QStringList{"<map2>", "<shot>"} << "dm2"
                                        << "Creating PK3, Compression level 7 ..." << projectArena << 1;
  }
  void commandLineOverridesTheProject() {
    QFETCH(QStringList, options);
    QFETCH(QString, package);
    QFETCH(QString, levelLine);
    QFETCH(QByteArray, arena);
    QFETCH(int, status);
    const MapperFolder mapper;
    TestWindow window;
    workOn(window, mapper);
    saveProject(window, mapper.project);
    QVERIFY(QFile::copy(mapper.map, mapper.path("maps/dm2.bsp")));
    options.replaceInStrings("<map2>", mapper.path("maps/dm2.bsp")).replaceInStrings("<shot>", mapper.shot);

    const QTemporaryDir out;
    std::vector<std::string> arguments{"--project", mapper.project.toStdString()};
    for (const QString& option : options) arguments.push_back(option.toStdString());
    const ProgramRun run = pack(arguments, out.path().toStdString());
    QCOMPARE(run.status, status);
    QVERIFY2(QString::fromStdString(run.out).split('\n').contains(levelLine), run.out.c_str());
    const auto entries = readPackage(out.filePath("PK3/" + package + ".pk3"));
    QCOMPARE(entries.value("scripts/" + package + ".arena"), arena);
    QCOMPARE(entries.value("maps/" + package + ".bsp"), fileBytes(mapper.map));
  }

  void commandLineWithOneOperandIsBadUsage() {
    const MapperFolder mapper;
    writeFile(mapper.project, kGoodProject);
    const ProgramRun run =
        pack({"--project", mapper.project.toStdString(), mapper.map.toStdString()}, mapper.folder.path().toStdString());
    QCOMPARE(run.status, 2);
    QVERIFY(run.err.starts_with("cratewright-pack: with --project, give both MAP and SCREENSHOT or neither\n"));
  }

  // The file reads back exactly what was saved, whatever the texts hold.
  void textsReadBackAsSaved_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("description");
    QTest::newRow("plain") << "{\nmap \"dm1\"\n}" << "Description";
    QTest::newRow("leading line break") << "\n{\n}\n" << "x";
    QTest::newRow("triple quotes") << "a '''b''' \"\"\"c\"\"\"\n" << "it's \"quoted\"";
    QTest::newRow("tabs, CR and backslashes") << "a\tb\rc\\d\\\n" << "back\\slash";
    QTest::newRow("control characters") << QString("a") + QChar(1) + QChar(0x7f) + "b" << QString("c") + QChar(0x1b);
    QTest::newRow("beyond ASCII") << QString::fromUtf8("caf\u00e9 \u6f22 \U0001F600\n") << QString::fromUtf8("\u20ac");
    QTest::newRow("empty") << "" << "";
  }
  void textsReadBackAsSaved() {
    QFETCH(QString, script);
    QFETCH(QString, description);
    Project project{.map = "/maps/it's \"odd\".bsp",
                    .screenshot = {},
                    .workName = "dm1",
                    .fields = {"dm1", description.toStdString(), "dm"},
                    .arenaText = script.toStdString(),
                    .level = 9,
                    .deleteDuplicates = true,
                    .packCustomFiles = true};
    const std::string text = projectFileText(project, "/work/p.cwproj");
    const ProjectRead read = parseProjectFile(text, "/work/p.cwproj");
    // Only CR LF pairs are taken for line breaks; a lone CR stays.
    project.arenaText = script.replace("\r\n", "\n").toStdString();
    QVERIFY2(read.project == project, text.c_str());
    QVERIFY(read.unknownKeys.empty());
  }

  void textThatIsNotUtf8CannotBeSaved() {
    const Project project{.map = "/maps/caf\xe9.bsp"};
    QVERIFY_THROWS_EXCEPTION(ProjectFileError, projectFileText(project, "/work/p.cwproj"));
    try {
      projectFileText(project, "/work/p.cwproj");
    } catch (const ProjectFileError& failure) {
      QCOMPARE(failure.what(), "the map path is not UTF-8 text, which a project file cannot hold");
    }
  }
};

QTEST_MAIN(ProjectTest)
#include "tst_project.moc"
