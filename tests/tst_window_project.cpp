// Project files through both windows' handlers: "Save Project" and "Open
// Project", and cratewright-pack --project building the same package.
#include <doctest/doctest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/PackageEntries.h"
#include "support/StandInWindow.h"

namespace {

// A mapper's folder: the map in maps/, its screenshot, and room for projects.
struct MapperFolder {
  // Creates maps/ before writing the map into it; the map and the screenshot are then real files
  // that the pickers and the project can name.
  MapperFolder() {
    makeFolders(folder.filePath("maps"));
    writeFile(map, loadableMap(60000));
    writeFile(shot, jpegPicture(128, 96));
  }
  // Turns a path relative to the mapper's folder into a full one, as the tests write it, with "/".
  std::string path(const std::string& relative) const { return folder.filePath(relative); }

  // The folder must stay declared first: members are initialised in declaration order, so map,
  // shot and project can call folder.filePath only because the folder already exists by then.
  TemporaryFolder folder;
  std::string map = folder.filePath("maps/dm1.bsp");
  std::string shot = folder.filePath("shot.jpg");
  // Only a path. No project file exists until a test saves one or writes it.
  std::string project = folder.filePath("crate_yard.cwproj");
};

// The path as the system writes it: on Windows with "\\" between folders.
std::string systemForm(const std::string& path) {
  // make_preferred swaps "/" for the platform's separator, so the result is unchanged on POSIX and
  // uses "\\" on Windows. The comparisons then do not depend on how a dialog spelled a path.
  return utf8Path(fileSystemPath(path).make_preferred());
}

// Everything the window shows or holds that a project sets, one line each, so
// that a difference names the control.
Lines controlsOf(const StandInWindow& window) {
  // Each line starts with the control's name, so a failed comparison of two lists points at the
  // control that differs.
  const StandInControls& shown = window.controls;
  std::string level;
  // The level is the numbers of all ticked options in order: with only option 3 ticked, options[2]
  // is true and level is "3".
  for (int option = 1; option <= 9; ++option) {
    if (shown.options.at(static_cast<std::size_t>(option - 1))) level += std::to_string(option);
  }
  // The handlers' state holds the chosen files and the work name apart from the controls, so a
  // project must restore both.
  const ProjectState& state = window.handlers->state();
  // A path given to a dialog may keep its "/"; a project's is in the system's form.
  return {"BSP " + systemForm(shown.mapList),
          "SS " + systemForm(shown.screenshotList),
          "mapname " + shown.fields.mapname,
          "mapdes " + shown.fields.mapdes,
          "gametype " + shown.fields.gametype,
          "Ar_Edit " + shown.arenaEditorLines(),
          "level " + level,
          std::string("OverW ") + (shown.deleteDuplicates ? "ticked" : "clear"),
          "caption " + shown.caption,
          "preview " + systemForm(window.preview.shown),
          "BSP_File " + systemForm(state.BSP_File),
          "SS_File " + systemForm(state.SS_File),
          "Work_Name " + state.Work_Name};
}

// Replaces every occurrence of from in text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text. Replacing "dm tdm" with "dm tdm ctf" would
  // otherwise find "dm tdm" again at the same place and never end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A window worked on the way a mapper does: both files picked, the fields
// filled, the script composed and then edited by hand, options changed.
void workOn(StandInWindow& window, const MapperFolder& mapper) {
  // Both files are picked before the script is composed, so Make_Script_Click works from the files
  // and the fields set just below.
  window.pickMap(mapper.map);
  window.pickScreenshot(mapper.shot);
  window.controls.fields = {"crate_yard", "Crates \u00e0 la carte", "dm tdm"};
  window.handlers->Make_Script_Click();
  // The hand edit comes after the script is composed: a project must keep the edited text, with
  // type "dm tdm ctf" and a trailing newline, not compose it again from the fields.
  window.controls.editor = replaced(window.controls.editor, "dm tdm", "dm tdm ctf") + "\n";
  // Level 7 is the level that the override cases expect when no -l is given.
  window.tickLevel(7);
  // Flipped rather than set, so the saved value differs from the window's default whatever that
  // default is.
  window.controls.deleteDuplicates = !window.controls.deleteDuplicates;
}

// The answer is queued before the click, because the handler shows its dialog during the click and
// the scripted picker returns the queued path.
void saveProject(StandInWindow& window, const std::string& path) {
  window.picker->answer(path);
  window.handlers->sAve_P_Click();
}

// Returns only the lines the open added, counted from the log's size before the click.
Lines openProject(StandInWindow& window, const std::string& path) {
  const std::size_t before = window.list.lines.size();
  window.picker->answer(path);
  window.handlers->Open_P_Click();
  return window.linesSince(before);
}

// The project file a test starts from.
const char* const kGoodProject = R"(version = 1
work_name = "dm1"
[files]
map = "maps/dm1.bsp"
screenshot = "shot.jpg"
[build]
level = 3
delete_duplicates = true
)";

bool holds(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

}  // namespace

// A project saved from one window and opened in a fresh one must restore every control and give a
// package with the same bytes.
TEST_CASE("save then open gives the same controls and package") {
  const MapperFolder mapper;
  StandInWindow saved;
  workOn(saved, mapper);
  saveProject(saved, mapper.project);
  CHECK(saved.list.lines.back() == "Project saved: " + mapper.project);
  const ScriptedPicker::Showing& saveDialog = saved.picker->shown.back();
  CHECK((saveDialog.save && saveDialog.title == "Save your project" && saveDialog.filter == "*.cwproj"));
  const Lines controls = controlsOf(saved);
  const Lines savedBuild = saved.buildLines();
  CHECK(savedBuild.back() == "crate_yard.pk3 Done.");

  StandInWindow opened;
  // The map sets the work name from its file name (dm1) first; the project's own work name
  // replaces it only after both files are set.
  CHECK(openProject(opened, mapper.project) == Lines{"BSP file set.", "Work name: dm1", "Screenshot file set.",
                                                     "Work name: crate_yard", "Project opened: " + mapper.project});
  const ScriptedPicker::Showing& openDialog = opened.picker->shown.back();
  CHECK((!openDialog.save && openDialog.title == "Open your project" && openDialog.filter == "*.cwproj"));
  // Also covers the hand-edited script and the flipped box, because controlsOf includes the
  // editor's lines and the box.
  CHECK(controlsOf(opened) == controls);
  CHECK(opened.buildLines() == savedBuild);
  CHECK(readPackage(opened.path("PK3/crate_yard.pk3")).size() == 3);
  // Byte equality between the two windows' packages, not only the same entry count.
  CHECK(fileBytes(opened.path("PK3/crate_yard.pk3")) == fileBytes(saved.path("PK3/crate_yard.pk3")));

  // The next dialogs start in the project's folder.
  saveProject(opened, mapper.path("again.cwproj"));
  // After the open, the save dialog starts in the folder that holds the opened project.
  CHECK(opened.picker->shown.back().initDir == mapper.folder.path());
}

// "Open Project" then "Make PK3" builds again whatever "Delete duplicates"
// was: the arena script an earlier build staged under the project's work
// name is the project's own. So does cratewright-pack --project.
TEST_CASE("a project with the box clear rebuilds in two clicks") {
  const MapperFolder mapper;
  StandInWindow first;
  workOn(first, mapper);
  // Forced clear here; workOn only flipped it, so its value after workOn depends on the default.
  first.controls.deleteDuplicates = false;
  saveProject(first, mapper.project);
  CHECK(first.buildLines().back() == "crate_yard.pk3 Done.");

  // The second window shares the first one's folder, so the arena script staged by the first build
  // is still there when the project is rebuilt.
  StandInWindow again(first.folder());
  openProject(again, mapper.project);
  CHECK_FALSE(again.controls.deleteDuplicates);
  const Lines rebuilt = again.buildLines();
  REQUIRE(rebuilt.size() > 3);
  // The staged crate_yard.arena is replaced, and the line saying so comes before "Building arena
  // file...".
  CHECK(Lines(rebuilt.begin() + 1, rebuilt.begin() + 3) ==
        Lines{"Replacing the project's staged arena script: " + systemPath("/output/crate_yard.arena"),
              "Building arena file..."});
  CHECK(rebuilt.back() == "crate_yard.pk3 Done.");

  // Another work name is no longer the project's.
  again.controls.fields.mapname = "crate_yard2";
  // Once a build has staged crate_yard2.arena, the name is not the project's work name, so with
  // the box clear the checked build stops at that file as a duplicate.
  again.handlers->Make_Script_Click();
  again.build();
  CHECK(again.buildLines().back() == "Found duplicate: " + systemPath("/output/crate_yard2.arena"));

  const TemporaryFolder out;
  // The two runs share one output folder, so the order matters: the first run finds nothing staged
  // and builds the arena file, and the second replaces the script the first one staged.
  for (const std::string& expected :
       {std::string("Building arena file..."),
        "Replacing the project's staged arena script: " + systemPath("/output/crate_yard.arena")}) {
    const ProgramRun run = pack({"--project", mapper.project}, out.path());
    CHECK(run.status == 0);
    const Lines lines = outputLines(run.out);
    REQUIRE(lines.size() > 1);
    CHECK(lines[1] == expected);
  }
}

// Paths inside the project's folder are saved relative to it; a path outside it stays absolute.
TEST_CASE("a project file is text with paths relative to its folder") {
  MapperFolder mapper;
  const TemporaryFolder elsewhere;
  const std::string outsideShot = elsewhere.filePath("outside.jpg");
  writeFile(outsideShot, fileBytes(mapper.shot));
  StandInWindow window;
  window.pickMap(mapper.map);
  window.pickScreenshot(outsideShot);
  saveProject(window, mapper.project);
  const std::string text = fileBytes(mapper.project);
  // Either TOML quote style is accepted, because both spell the same relative path.
  CHECK_MESSAGE((holds(text, "map = 'maps/dm1.bsp'") || holds(text, "map = \"maps/dm1.bsp\"")), text);
  const std::string outside = systemForm(outsideShot);
  // On Windows a double-quoted text must write each "\\" twice, so the absolute path may appear in
  // either form.
  CHECK_MESSAGE((holds(text, outside) || holds(text, replaced(outside, "\\", "\\\\"))), text);
  // The options of this window were never touched, so it saves level 1.
  CHECK_MESSAGE(holds(text, "level = 1"), text);

  // The mapper moves the whole folder: the map moves with the project.
  const std::string moved = mapper.folder.path() + "-moved";
  // The folder is moved back right after the open, so the temporary folder is again at the path it
  // cleans up.
  std::filesystem::rename(fileSystemPath(mapper.folder.path()), fileSystemPath(moved));
  StandInWindow reopened;
  openProject(reopened, moved + "/crate_yard.cwproj");
  std::filesystem::rename(fileSystemPath(moved), fileSystemPath(mapper.folder.path()));
  // The relative map path resolves against the project's new folder, and the absolute screenshot
  // path is kept as it was.
  CHECK(reopened.handlers->state().BSP_File == systemForm(moved + "/maps/dm1.bsp"));
  CHECK(reopened.handlers->state().SS_File == systemForm(outsideShot));
}

TEST_CASE("unknown keys are one warning and the rest opens") {
  const MapperFolder mapper;
  // speed = 3 follows [build] in the file, so it belongs to that table; this is why the warning
  // names it build.speed.
  writeFile(mapper.project, "colour = \"red\"\n" + std::string(kGoodProject) + "speed = 3\n[build.extra]\n");
  StandInWindow window;
  const Lines lines = openProject(window, mapper.project);
  REQUIRE_FALSE(lines.empty());
  CHECK(lines.front() == "Ignored unknown keys in \"" + mapper.project + "\": colour, build.extra, build.speed.");
  CHECK(lines.back() == "Project opened: " + mapper.project);
  // std::array's remaining elements are value-initialised to false, so the expected options are
  // exactly option 3 ticked, the project's level = 3.
  CHECK(window.controls.options == std::array<bool, 9>{false, false, true});
  CHECK(window.controls.deleteDuplicates);
}

// Each damage, and the line the window gives for it ("%1" the project file,
// "%2/…" a path in its folder, up to the closing quote); cratewright-pack
// refuses it the same way.
TEST_CASE("a damaged project changes nothing") {
  struct Case {
    std::string name;
    std::string content;  // "<none>": no file at all, "<folder>": a folder
    std::string line;
  };
  const std::string good(kGoodProject);
  // Builds a damaged project by replacing text in the good one.
  const auto spoilt = [&](const std::string& from, const std::string& to) { return replaced(good, from, to); };
  const std::vector<Case> cases = {
      {"no file", "<none>", "Project not opened: could not read \"%1\": No such file or directory."},
      {"a folder", "<folder>", "Project not opened: could not read \"%1\": Is a directory."},
      // The common mistakes of a file edited by hand, in our words, where they are.
      {"table name not closed", spoilt("[build]", "[build"),
       "Project not opened: \"%1\" line 6, column 7: a table's name is not closed with \"]\"."},
      {"text not closed", spoilt("\"dm1\"", "\"dm1"),
       "Project not opened: \"%1\" line 2, column 17: a text is not closed: the line ends before its closing quote."},
      {"text not closed at the end", good + "[arena]\nscript = '''{\n",
       "Project not opened: \"%1\" line 10, column 15: a text is not closed: the file ends before its closing "
       "quote."},
      {"no =", spoilt("level = 3", "level 3"),
       "Project not opened: \"%1\" line 7, column 7: \"=\" is missing between a key and its value."},
      {"a key twice", spoilt("level = 3", "level = 3\nlevel = 4"),
       "Project not opened: \"%1\" line 8, column 9: the key level is given twice."},
      {"a table twice", good + "[build]\n",
       "Project not opened: \"%1\" line 9, column 1: the table [build] is given twice."},
      {"a backslash", spoilt("maps/dm1.bsp", "maps\\dm1.bsp"),
       "Project not opened: \"%1\" line 4, column 13: a text in double quotes holds \\d, which is no escape: write a "
       "backslash as \\\\, or put the text in single quotes."},
      {"text without quotes", spoilt("\"dm1\"", "dm1"),
       "Project not opened: \"%1\" line 2, column 13: a value is no number, no true or false, and no text in "
       "quotes."},
      {"not UTF-8", spoilt("dm1\"", "dm1\xff\""),
       "Project not opened: \"%1\" line 2, column 16: the file is not UTF-8 text."},
      {"no version", spoilt("version = 1\n", ""),
       "Project not opened: \"%1\" is no Cratewright project: it has no version."},
      {"newer version", spoilt("version = 1", "version = 2"),
       "Project not opened: \"%1\" was saved by a newer Cratewright (project version 2; this one reads version 1)."},
      {"level 0", spoilt("level = 3", "level = 0"),
       "Project not opened: \"%1\" line 7, column 9: level must be a number from 1 to 9."},
      {"level 10", spoilt("level = 3", "level = 10"),
       "Project not opened: \"%1\" line 7, column 9: level must be a number from 1 to 9."},
      {"level as text", spoilt("level = 3", "level = \"3\""),
       "Project not opened: \"%1\" line 7, column 9: level must be a number from 1 to 9."},
      {"map as a number", spoilt("\"maps/dm1.bsp\"", "3"),
       "Project not opened: \"%1\" line 4, column 7: map must be text in quotes."},
      {"box as text", spoilt("= true", "= \"yes\""),
       "Project not opened: \"%1\" line 8, column 21: delete_duplicates must be true or false."},
      {"files not a table", "version = 1\nfiles = \"maps/dm1.bsp\"\n",
       "Project not opened: \"%1\" line 2, column 9: files must be a table."},
      {"moved map", spoilt("maps/dm1.bsp", "maps/gone.bsp"),
       "Project not opened: the map \"%2/maps/gone.bsp\" that \"%1\" names cannot be read: No such file or "
       "directory."},
      {"moved screenshot", spoilt("shot.jpg", "old/shot.jpg"),
       "Project not opened: the screenshot \"%2/old/shot.jpg\" that \"%1\" names cannot be read: No such file or "
       "directory."},
      {"too large", good + "# " + std::string(2 << 20, 'x') + "\n",
       "Project not opened: \"%1\" is too large for a project file (over 1 MiB)."},
      // Passed around, a project may not publish what it should not.
      {"map outside its folder", spoilt("maps/dm1.bsp", "../../../../../../etc/passwd"),
       "Project not opened: \"%1\" names the map \"../../../../../../etc/passwd\", which lies outside its folder; a "
       "project's relative paths stay inside it."},
      {"map that is a picture", spoilt("maps/dm1.bsp", "shot.jpg"),
       "Project not opened: the map \"%2/shot.jpg\" that \"%1\" names is a JPEG picture, not a compiled map the "
       "game can load."},
  };
  forEachCase(cases, [](const Case& test) {
    const MapperFolder mapper;
    if (test.content == "<folder>") {
      makeFolders(mapper.project);
    } else if (test.content != "<none>") {
      writeFile(mapper.project, test.content);
    }
    std::string expected = replaced(test.line, "%1", mapper.project);
    // "%2" runs up to the next quote and becomes the folder's path plus that tail in system form.
    // For example, "%2/maps/gone.bsp" becomes systemForm(folder + "/maps/gone.bsp").
    if (const std::size_t at = expected.find("%2"); at != std::string::npos) {
      const std::size_t end = expected.find('"', at);
      expected.replace(at, end - at, systemForm(mapper.folder.path() + expected.substr(at + 2, end - at - 2)));
    }
    StandInWindow window;
    // The window is filled first, so a failed open has state it could wrongly change.
    workOn(window, mapper);
    const Lines before = controlsOf(window);

    CHECK(openProject(window, mapper.project) == Lines{expected});
    CHECK(controlsOf(window) == before);

    const TemporaryFolder out;
    const ProgramRun run = pack({"--project", mapper.project}, out.path());
    CHECK(run.status == 1);
    CHECK(run.out == "");
    const std::string reason = expected.substr(std::string("Project not opened: ").size());
    // The pack command gives the same reason without the prefix and the final period. "Project not
    // opened: \"p\" is too large … (over 1 MiB)." becomes "cratewright-pack: \"p\" is too large …
    // (over 1 MiB)" followed by a newline.
    CHECK(run.err == "cratewright-pack: " + reason.substr(0, reason.size() - 1) + "\n");
  });
}

TEST_CASE("cancelled or failed dialogs change nothing") {
  const MapperFolder mapper;
  StandInWindow window;
  workOn(window, mapper);
  const Lines before = controlsOf(window);
  const std::size_t lines = window.list.lines.size();
  // With no answer queued, the scripted picker cancels both this dialog and the next one, and each
  // cancel logs "No project file set.".
  window.handlers->Open_P_Click();  // the dialog answers with a cancel
  window.handlers->sAve_P_Click();
  // A folder that does not exist makes the write fail; the window logs why and its controls stay
  // as they were.
  saveProject(window, mapper.path("no such folder/p.cwproj"));
  CHECK(window.linesSince(lines) ==
        Lines{"No project file set.", "No project file set.",
              "Project not saved: could not write \"" + mapper.path("no such folder/p.cwproj") +
                  "\": No such file or directory."});
  CHECK(controlsOf(window) == before);
}

TEST_CASE("packing the project gives the window's package") {
  const MapperFolder mapper;
  StandInWindow window;
  workOn(window, mapper);
  saveProject(window, mapper.project);
  Lines windowBuild = window.buildLines();

  const TemporaryFolder out;
  const ProgramRun run = pack({"--project", mapper.project}, out.path());
  CHECK(run.status == 0);
  CHECK(run.err == "");
  // A note may follow "Done.".
  const auto done = std::find(windowBuild.begin(), windowBuild.end(), "crate_yard.pk3 Done.");
  // Drops whatever follows "Done.". If "Done." is missing, erasing from end to end removes
  // nothing, so the whole build is compared and the mismatch shows.
  windowBuild.erase(done == windowBuild.end() ? done : done + 1, windowBuild.end());
  std::string expected;
  for (const std::string& line : windowBuild) expected += line + "\n";
  CHECK(run.out == expected);
  CHECK(readPackage(out.filePath("PK3/crate_yard.pk3")).size() == 3);
  CHECK(fileBytes(out.filePath("PK3/crate_yard.pk3")) == fileBytes(window.path("PK3/crate_yard.pk3")));
}

// Only the two files: the window names the map after the work, and so does
// the arena script the pack command composes.
TEST_CASE("a minimal project names the map after its work") {
  const MapperFolder mapper;
  // Single-quoted paths, and no work name, level or box, so the defaults and the map's file name
  // decide the rest.
  writeFile(mapper.project, "version = 1\n[files]\nmap = 'maps/dm1.bsp'\nscreenshot = 'shot.jpg'\n");
  StandInWindow window;
  CHECK(openProject(window, mapper.project).back() == "Project opened: " + mapper.project);
  CHECK(window.controls.fields.mapname == "dm1");

  const TemporaryFolder out;
  const ProgramRun run = pack({"-q", "--project", mapper.project}, out.path());
  CHECK(run.status == 0);
  // The script the pack command composes names the map dm1, after the map's file name.
  CHECK_MESSAGE(holds(readPackage(out.filePath("PK3/dm1.pk3"))["scripts/dm1.arena"], "map \"dm1\""), run.out);
}

// What the command line gives wins over the project; the rest is the project's.
TEST_CASE("the command line overrides the project") {
  struct Case {
    const char* name;
    std::vector<std::string> options;  // "<map2>" and "<shot>" stand for those files
    std::string package;
    std::string levelLine;
    std::string arena;
    int status;
  };
  // The project's script as packed: CRLF line breaks, "\xe0" as a single Windows-1252 byte, the
  // hand-edited type and the trailing line break the edit added.
  const std::string projectArena =
      "{\r\nmap \"crate_yard\"\r\nlongname \"Crates \xe0 la carte\"\r\ntype \"dm tdm ctf\"\r\n}\r\n";
  const Case cases[] = {
      {"level", {"-l", "2"}, "crate_yard", "Creating PK3, Compression level 2 ...", projectArena, 0},
      {"name",
       {"-n", "other"},
       "other",
       "Creating PK3, Compression level 7 ...",
       "{\r\nmap \"other\"\r\nlongname \"Crates \xe0 la carte\"\r\ntype \"dm tdm\"\r\n}",
       0},
      // The project's script names its own map, which the package does not hold.
      {"map and screenshot", {"<map2>", "<shot>"}, "dm2", "Creating PK3, Compression level 7 ...", projectArena, 1},
  };
  forEachCase(cases, [](const Case& test) {
    const MapperFolder mapper;
    StandInWindow window;
    workOn(window, mapper);
    saveProject(window, mapper.project);
    // dm2.bsp is a byte copy of the map, so every case can compare the packed map with mapper.map.
    writeFile(mapper.path("maps/dm2.bsp"), fileBytes(mapper.map));

    const TemporaryFolder out;
    std::vector<std::string> arguments{"--project", mapper.project};
    for (const std::string& option : test.options) {
      // Replaces the two markers with real paths; any other option passes through unchanged.
      arguments.push_back(option == "<map2>" ? mapper.path("maps/dm2.bsp") : option == "<shot>" ? mapper.shot : option);
    }
    const ProgramRun run = pack(arguments, out.path());
    CHECK(run.status == test.status);
    const Lines lines = outputLines(run.out);
    CHECK_MESSAGE(std::find(lines.begin(), lines.end(), test.levelLine) != lines.end(), run.out);
    PackageEntries entries = readPackage(out.filePath("PK3/" + test.package + ".pk3"));
    CHECK(entries["scripts/" + test.package + ".arena"] == test.arena);
    CHECK(entries["maps/" + test.package + ".bsp"] == fileBytes(mapper.map));
  });
}

// A single operand besides --project is bad usage, status 2, rather than a partial override.
TEST_CASE("a command line with one operand is bad usage") {
  const MapperFolder mapper;
  writeFile(mapper.project, kGoodProject);
  const ProgramRun run = pack({"--project", mapper.project, mapper.map}, mapper.folder.path());
  CHECK(run.status == 2);
  CHECK(run.err.starts_with("cratewright-pack: with --project, give both MAP and SCREENSHOT or neither\n"));
}
