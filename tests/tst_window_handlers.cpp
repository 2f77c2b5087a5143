// What both windows do beyond their widgets, driven through stand-in controls:
// the lines and the order of a whole road, clicks during a build, Exit during
// a build, the figure on the running line, and the folder the window works in.
#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>

#include "io/PathText.h"
#include "log/LogSeparator.h"
#include "support/BuildWorkspace.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/EnvironmentVariable.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/PackageEntries.h"
#include "support/StandInWindow.h"
#include "support/UnsuitableProgramFolder.h"
#include "window/CompressionLevel.h"
#include "window/WindowHandlers.h"
#include "window/WorkFolder.h"

namespace {

// The real zip component, which starts its first addition only once the gate opens.
class GatedZip : public PackageWriter {
 public:
  // Each writer holds its own copy of the shared gate, so every writer the window's factory makes
  // waits on the same promise.
  explicit GatedZip(std::shared_future<void> gate) : gate_(std::move(gate)) {}
  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override {
    pass();
    zip_.AddToArchive(source, package, replaceExisting, folderInArchive, level);
  }
  void AddToArchiveAs(const std::string& source, const std::string& package, bool replaceExisting,
                      const std::string& entryName, int level) override {
    pass();
    zip_.AddToArchiveAs(source, package, replaceExisting, entryName, level);
  }
  void Finish() override { zip_.Finish(); }
  std::string ResultText() const override { return zip_.ResultText(); }

 private:
  // Blocks the calling thread until the test sets the promise, then hands watch_ to the inner
  // XZip; so each addition starts only after the gate opens and with the watcher in place, while
  // Finish and ResultText never wait.
  void pass() {
    gate_.wait();
    zip_.watchWith(watch_);
  }
  std::shared_future<void> gate_;
  XZip zip_;
};

}  // namespace

// Options count from one: the ninth ticked alone gives 9, and with the first and ninth both ticked
// the later one wins, giving 9 again; an empty list, with nothing ticked, gives 0.
TEST_CASE("the level is the last ticked option") {
  CHECK(compressionLevel({true, false, false, false, false, false, false, false, false}) == 1);
  CHECK(compressionLevel({false, false, false, false, false, false, true, false, false}) == 7);
  CHECK(compressionLevel({true, false, false, false, false, false, false, false, true}) == 9);
  CHECK(compressionLevel({}) == 0);
}

TEST_CASE("the whole road: banner, picks, arena, build, each line in its order") {
  BuildWorkspace work;
  StandInWindow window(work.appDir.path());
  // The start-up banner is seven lines and opens with the separator; the line at index 5 names the
  // toolkit and the packing libraries.
  REQUIRE(window.list.lines.size() == 7);
  CHECK(window.list.lines.front() == kLogSeparator);
  CHECK(window.list.lines[5] ==
        "Toolkit 1.2 (window, dialogs, pictures), " + packingLibraries() + " (write the packages).");
  CHECK(window.preview.shown == "placeholder");
  CHECK(window.handlers->state().App_Dir == work.appDir.path());

  // The picker answers the next dialog with the queued path; the second dialog, the screenshot's,
  // is checked below to open in the program folder.
  window.picker->answer(work.mapPath);
  window.handlers->BSP_Pick_Click();
  window.picker->answer(work.shotPath);
  window.handlers->SS_Pick_Click();
  window.controls.fields.mapdes = "Crate Yard";
  window.handlers->Make_Script_Click();
  // Ticking only the ninth option is what makes the build log compression level 9.
  window.controls.options = {false, false, false, false, false, false, false, false, true};
  CHECK(window.controls.mapList == work.mapPath);
  CHECK(window.controls.screenshotList == work.shotPath);
  CHECK(window.controls.fields.mapname == "dm1");
  CHECK(window.controls.caption == "Cratewright (ZOVU) - Project: dm1.pk3");
  CHECK(window.controls.editor == "{\r\nmap \"dm1\"\r\nlongname \"Crate Yard\"\r\ntype \"dm tdm ctf elim inf\"\r\n}");
  CHECK(window.picker->shown.at(0).title == "Set your BSP file");
  CHECK(window.picker->shown.at(1).initDir == work.appDir.path());

  // A toolkit's editor gives its lines back ending in "\n".
  window.controls.editor = "{\nmap \"dm1\"\nlongname \"Crate Yard\"\ntype \"dm tdm ctf elim inf\"\n}";
  // The editor now holds LF-ended lines, yet the arena file checked below has CRLF ends, so the
  // build writes each line end as CRLF.
  window.build();
  // linesAfterBanner drops the seven banner lines, so log[0] is the first pick's line: the picks
  // and the composer give four lines, then a separator opens the build.
  const Lines log = window.linesAfterBanner();
  REQUIRE(log.size() >= 6);
  CHECK(log[0] == "BSP file set.");
  CHECK(log[1] == "Work name: dm1");
  CHECK(log[2] == "Screenshot file set.");
  CHECK(log[3] == "Constructed arena script.");
  CHECK(log[4] == kLogSeparator);
  CHECK(std::find(log.begin(), log.end(), "Creating PK3, Compression level 9 ...") != log.end());
  CHECK(log.back() == "dm1.pk3 Done.");
  // After the build the last line is the selected one.
  CHECK(window.list.selected == window.list.count() - 1);
  CHECK(window.preview.shown == "placeholder");
  CHECK(fileBytes(work.arena()) == "{\r\nmap \"dm1\"\r\nlongname \"Crate Yard\"\r\ntype \"dm tdm ctf elim inf\"\r\n}");
  // The written package holds three entries.
  CHECK(readPackage(work.appDir.filePath("PK3/dm1.pk3")).size() == 3);
}

TEST_CASE("a click or a drop during a build gets one line and does nothing; Exit stops the build and then quits") {
  BuildWorkspace work;
  std::promise<void> gate;
  // The factory gives each new writer the same shared future, so no addition starts before
  // gate.set_value() below, and Build_OK_Click leaves the build running.
  StandInWindow window(work.appDir.path(),
                       [opened = gate.get_future().share()] { return std::make_unique<GatedZip>(opened); });
  window.picker->answer(work.mapPath);
  window.handlers->BSP_Pick_Click();
  window.picker->answer(work.shotPath);
  window.handlers->SS_Pick_Click();
  // before counts the lines logged up to the picks, so the slice below holds only what the calls
  // made during the build add.
  const std::size_t before = window.list.lines.size();
  window.handlers->Build_OK_Click();
  REQUIRE(window.handlers->building());
  window.handlers->BSP_Pick_Click();
  window.handlers->SS_Pick_Click();
  window.handlers->Build_OK_Click();
  window.handlers->Make_Script_Click();
  window.handlers->Open_P_Click();
  window.handlers->filesDropped({"other.jpg", "other.bsp"});  // one line for the whole drop
  CHECK(window.picker->shown.size() == 2);                    // no dialog was shown
  CHECK(window.controls.screenshotList == work.shotPath);
  CHECK(window.controls.mapList == work.mapPath);
  // Six calls were made while building, five clicks and one drop of two files, and each gave
  // exactly one refusal line, six in all.
  const Lines refused(window.list.lines.begin() + static_cast<std::ptrdiff_t>(before), window.list.lines.end());
  CHECK(refused == Lines(6, "A build is running: wait until it has finished."));

  // Asked twice, the window says once, at once, that it stops the build.
  CHECK_FALSE(window.handlers->exitAsked());
  // While a build runs, exitAsked returns false and the window stays open; asking a second time
  // adds no second line, as the count below shows.
  CHECK_FALSE(window.handlers->exitAsked());
  CHECK(window.list.lines.back() == "Stopping the build\u2026");
  CHECK(std::count(window.list.lines.begin(), window.list.lines.end(), "Stopping the build\u2026") == 1);
  // Opening the gate lets the blocked writer go on; the stop asked for earlier then ends the
  // build, and the window quits only after that.
  gate.set_value();
  CHECK_FALSE(window.controls.quitted);
  // runUntil processes the window's events until the build reports it is over, which is when the
  // asked-for quit takes effect.
  window.events.runUntil([&] { return !window.handlers->building(); });
  CHECK(window.controls.quitted);
  CHECK(window.list.lines.back() == "Build stopped before it was done: dm1.pk3 is left as it was.");
  // A stopped build leaves no package at the target path.
  CHECK_FALSE(existsOnDisk(work.appDir.filePath("PK3/dm1.pk3")));
  CHECK(window.handlers->exitAsked());  // with no build, the window closes at once
}

// The figure belongs to the line of the build's running step: a line another
// click adds meanwhile never carries it, and the step's next line, or the
// build's end, gives the line back its own text.
TEST_CASE("the running step's figure shows on its own line only") {
  ListOfLines list;
  ActivityLog log(list);
  log.showProgress(1, 2);  // nothing logged yet: nowhere to show it
  CHECK(list.lines.empty());
  log.step("Packing /maps/dm1.bsp");
  // 2 of 5 shows as 40%, put in brackets after a space at the end of the step's line.
  log.showProgress(2, 5);
  CHECK(list.lines == Lines{"Packing /maps/dm1.bsp (40%)"});
  log.Deb("A build is running: wait until it has finished.");
  // The figure still goes to the step's line at index 0, not to the refusal line added after it,
  // while the selection stays on the newest line, index 1.
  log.showProgress(5, 5);
  CHECK(list.lines == Lines{"Packing /maps/dm1.bsp (100%)", "A build is running: wait until it has finished."});
  CHECK(list.selected == 1);
  log.step("Writing /PK3/dm1.pk3 and reading it back...");
  // A new step strips the figure from the previous step's line and carries its own, 7 of 100
  // giving 7%; the selection moves to the new line.
  log.showProgress(7, 100);
  CHECK(list.lines == Lines{"Packing /maps/dm1.bsp", "A build is running: wait until it has finished.",
                            "Writing /PK3/dm1.pk3 and reading it back... (7%)"});
  CHECK(list.selected == 2);
  log.endProgress();
  // Ending twice changes nothing more: after the first call the last line already has its plain
  // text back.
  log.endProgress();
  CHECK(list.lines.back() == "Writing /PK3/dm1.pk3 and reading it back...");
}

TEST_CASE("a program folder the window may not write in gives way to the per-user folder") {
  TemporaryFolder program;
  SUBCASE("a writable folder is its own") {
    // A folder the window can write in is used as it is, with no note.
    const WorkFolder folder = workFolderFor(program.path());
    CHECK(folder.path == program.path());
    CHECK_FALSE(folder.note);
  }
  SUBCASE("one it may not write in, or among the system's programs") {
    TemporaryFolder data;
    // UnsuitableProgramFolder makes the program folder unfit and sets up the per-user folder under
    // data; workFolderFor must pick that folder and explain the choice in a note that quotes both
    // paths and the reason.
    const UnsuitableProgramFolder unsuitable(program, data);
    const WorkFolder folder = workFolderFor(unsuitable.program);
    CHECK(folder.path == unsuitable.workFolder);
    CHECK(folder.note == "Working in \"" + unsuitable.workFolder + "\": the program's folder \"" + unsuitable.program +
                             "\" " + unsuitable.reason + ".");
    // Choosing the per-user folder writes nothing into it.
    CHECK(isEmptyFolder(unsuitable.workFolder));
  }
}

// Files from outside the window, dropped on it or on its command line, take
// the roads of the buttons, with their lines.
TEST_CASE("a dropped map, screenshot or project is picked as its button picks it; other files are one line") {
  BuildWorkspace work;
  StandInWindow window(work.appDir.path());
  // The project is saved into the program folder with the first map pick as its map and no
  // screenshot.
  const std::string project = work.appDir.filePath("dm1.cwproj");
  window.picker->answer(work.mapPath);
  window.handlers->BSP_Pick_Click();
  window.picker->answer(project);
  window.handlers->sAve_P_Click();
  // Clearing the controls and the list starts the drop from a blank window, so every line and
  // field checked below comes from the drop.
  window.controls = {};
  window.list.lines.clear();
  const std::string upperCaseMap = work.appDir.filePath("DM2.BSP");
  writeFile(upperCaseMap, mapBytes(1000, 2));

  // The files are handled in the order dropped, each through its button's road, and the .txt file
  // adds a single line that names the accepted kinds.
  window.handlers->filesDropped({upperCaseMap, work.shotPath, work.appDir.filePath("notes.txt")});
  // Picked as "Set" picks it: the work name loses its ".BSP" as it would a ".bsp".
  CHECK(window.list.lines == Lines{"BSP file set.", "Work name: DM2", "Screenshot file set.",
                                   "Not opened: \"" + work.appDir.filePath("notes.txt") +
                                       "\" is no map (.bsp), screenshot (.jpg) or project (.cwproj)."});
  CHECK(window.controls.mapList == upperCaseMap);
  CHECK(window.controls.fields.mapname == "DM2");
  CHECK(window.controls.caption == "Cratewright (ZOVU) - Project: DM2.pk3");
  CHECK(window.controls.screenshotList == work.shotPath);
  // A dropped screenshot is shown in the preview as well.
  CHECK(window.preview.shown == work.shotPath);

  window.list.lines.clear();
  // Opening the project logs the map pick's two lines before the opened line and sets the
  // screenshot list to the project's, which is empty here.
  window.handlers->filesDropped({project});
  CHECK(window.list.lines == Lines{"BSP file set.", "Work name: dm1", "Project opened: " + project});
  // The map is compared as the same file on disk, not as the same text.
  CHECK(std::filesystem::equivalent(fileSystemPath(window.controls.mapList), fileSystemPath(work.mapPath)));
  CHECK(window.controls.screenshotList.empty());
  CHECK(window.handlers->state().Work_Name == "dm1");
  // The two dialogs are those of BSP_Pick_Click and sAve_P_Click; neither drop opened one.
  CHECK(window.picker->shown.size() == 2);  // no dialog was shown
}

TEST_CASE("the command line: one file taken as a dropped one; more, or one that cannot be opened, is one line") {
  BuildWorkspace work;
  StandInWindow window(work.appDir.path());
  const std::string damaged = work.appDir.filePath("damaged.cwproj");
  // The quoted value never closes, so reading this project fails.
  writeFile(damaged, "map = \"dm1.bsp\n");
  const std::string missing = work.appDir.filePath("gone.bsp");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::function<bool(const Lines&)> expected;
  };
  // All cases share one window; the list is cleared before each, so a case is judged only by the
  // lines its arguments logged.
  const std::vector<Case> cases = {
      {"none", {}, [](const Lines& lines) { return lines.empty(); }},
      {"a map and more",
       {work.mapPath, work.shotPath, "x y.cwproj"},
       [&](const Lines& lines) {
         // With more than one argument only the first is opened; the rest are named together in a
         // single line.
         return lines ==
                Lines{"BSP file set.", "Work name: dm1",
                      "The window opens one file at start; not opened: \"" + work.shotPath + "\", \"x y.cwproj\"."};
       }},
      {"a file that is not there",
       {missing},
       [&](const Lines& lines) {
         // The reason after the colon comes from the failed read and is not compared.
         return lines.size() == 1 && lines[0].starts_with("Not opened: \"" + missing + "\" cannot be read: ");
       }},
      {"a damaged project",
       {damaged},
       [](const Lines& lines) { return lines.size() == 1 && lines[0].starts_with("Project not opened: "); }},
  };
  for (const Case& each : cases) {
    CAPTURE(each.name);
    window.list.lines.clear();
    window.handlers->commandLine(each.arguments);
    CHECK(each.expected(window.list.lines));
  }
  // The map set by "a map and more" is still the project's: the failing cases after it left it
  // alone.
  CHECK(window.handlers->state().BSP_File == work.mapPath);

  // A path relative to the folder the window was started in is kept whole.
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory is changed only for the commandLine call; the absolute path checked
  // below shows that the bare file name was resolved against it during the call.
  std::filesystem::current_path(fileSystemPath(parentFolder(work.mapPath)));
  window.handlers->commandLine({lastPathComponent(work.mapPath)});
  std::filesystem::current_path(before);
  const std::filesystem::path taken = fileSystemPath(window.handlers->state().BSP_File);
  CHECK(taken.is_absolute());
  CHECK(std::filesystem::equivalent(taken, fileSystemPath(work.mapPath)));
}

// Without "Pack custom files" too, the package is checked as the game reads
// it: what the game cannot use is named before "Done." (or refuses the build).
TEST_CASE("a build the check calls broken says so before Done") {
  struct Case {
    const char* name;
    std::string shot;
    bool otherMapAfterScript;  // the arena script was written for dm1, then dm2 was picked
    Lines expected;            // the log's last lines; "…" starts a line's end
  };
  const Case cases[] = {
      {"sound", shotBytes(3000, 9), false, {"…, read back and checked", "dm1.pk3 Done."}},
      {"a script written for the map picked before",
       shotBytes(3000, 9),
       true,
       {"…: maps/dm2.bsp: warning: no arena script names map \"dm2\"; the game's menus do not offer it",
        "…: scripts/dm2.arena: error: the arena at line 2 names map \"dm1\", which no package here and no base holds",
        "dm2.pk3 is written, but the check finds 1 more error in it (above): mend what it names, then build again.",
        "dm2.pk3 Done."}},
      {"a screenshot that is not a JPEG picture",
       "just some text",
       false,
       {kLogSeparator,
        "Build refused: the screenshot \"%S\" is a text file, not a JPEG picture; the game shows "
        "levelshots only as JPEG."}},
  };
  forEachCase(cases, [](const Case& test) {
    // Each case gets a fresh workspace and window, with the case's screenshot bytes.
    BuildWorkspace work(loadableMap(20000), test.shot);
    StandInWindow window(work.appDir.path());
    window.picker->answer(work.mapPath);
    window.handlers->BSP_Pick_Click();
    // The script is composed while dm1 is the map; a later pick of dm2 changes the work name, but
    // the editor keeps the script that names dm1.
    window.handlers->Make_Script_Click();
    if (test.otherMapAfterScript) {
      const std::string other = work.inputs.filePath("dm2.bsp");
      writeFile(other, loadableMap(20000));
      window.picker->answer(other);
      window.handlers->BSP_Pick_Click();
    }
    window.picker->answer(work.shotPath);
    window.handlers->SS_Pick_Click();
    window.build();
    const Lines& log = window.list.lines;
    REQUIRE(log.size() >= test.expected.size());
    // Only the log's last lines are compared, as many as the case expects.
    const Lines last(log.end() - static_cast<std::ptrdiff_t>(test.expected.size()), log.end());
    for (std::size_t k = 0; k < last.size(); ++k) {
      std::string expected = test.expected[k];
      // "%S" in an expected line takes the place of the workspace's screenshot path, which is only
      // known when the test runs.
      if (const auto at = expected.find("%S"); at != std::string::npos) expected.replace(at, 2, work.shotPath);
      // A line starting with the ellipsis is matched only on its end, the part after the ellipsis;
      // a failing line is printed with the message.
      if (expected.starts_with("…")) {
        CHECK_MESSAGE(last[k].ends_with(expected.substr(std::string("…").size())), last[k]);
      } else {
        CHECK(last[k] == expected);
      }
    }
    // A package must be on disk exactly when the screenshot's bytes start with the two tested
    // bytes, so the text screenshot's refused build leaves none and the other cases leave one.
    CHECK(existsOnDisk(window.handlers->state().App_Dir + "/PK3/" + window.handlers->state().Work_Name + ".pk3") ==
          test.shot.starts_with("\xff\xd8"));
  });
}

TEST_CASE("the check of the game's folder offers its page, which opens in the system's browser") {
  BuildWorkspace work;
  // Both per-user configuration variables are set to a folder inside the workspace for the length
  // of the test.
  const ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", work.inputs.filePath("config"));
  const ScopedEnvironmentVariable appData("APPDATA", work.inputs.filePath("config"));
  StandInWindow window(work.appDir.path());
  const std::string page = joinedPath(window.handlers->state().App_Dir, "game-folder-check.html");
  const auto lastLine = [&] { return window.list.lines.back(); };
  // Before any game check there is no page, so the click only logs how to get one.
  window.handlers->Open_Check_Page_Click();
  CHECK(lastLine() == "No check to open: choose \"Check the game's folder\" in the Game menu first.");

  // The game of the project opened: a data folder with one map, its levelshot a TGA.
  const std::string data = work.inputs.filePath("baseq3");
  makeFolders(data);
  // The data folder holds one package with a map, its arena script and a TGA levelshot, and the
  // page is later expected to show that levelshot as an image.
  REQUIRE(writePackage(data + "/map-yard.pk3", {{"maps/yard.bsp", mapUsing({})},
                                                {"scripts/yard.arena", "{\nmap \"yard\"\n}\n"},
                                                {"gfx/menus/levelshots/yard.tga", tgaPicture(2, 24, 64, 48)}}));
  const std::string project = work.inputs.filePath("yard.cwproj");
  // The project names the map and the game's data folder as single-quoted values.
  writeFile(project, "version = 1\n[files]\nmap = '" + work.mapPath + "'\n[game]\ndata = '" + data + "'\n");
  window.picker->answer(project);
  window.handlers->Open_P_Click();
  window.handlers->Check_Game_Click();
  const Lines& lines = window.list.lines;
  REQUIRE(lines.size() >= 2);
  // The check's summary is the second-last line, followed by the hint to open its page; the check
  // opens no browser itself.
  CHECK(lines[lines.size() - 2].starts_with("Checked 1 package, 1 map: "));
  CHECK(lastLine() == "To see the check as a page in the browser, choose \"Open the check's page\" in the Game menu.");
  CHECK(window.browsed.empty());

  window.handlers->Open_Check_Page_Click();
  // The page is written into the program folder, and its path is handed to the browser.
  CHECK(window.browsed == Lines{page});
  CHECK(lastLine() == "Opened the check's page \"" + page + "\" in the browser.");
  const std::string written = fileBytes(page);
  CHECK(written.starts_with("<!DOCTYPE html>"));
  CHECK(written.find("<img class=\"levelshot\"") != std::string::npos);

  window.browserFailure = "no program opens web pages";
  // With the browser failing, the request is still recorded and the browser's reason ends the
  // logged line.
  window.handlers->Open_Check_Page_Click();
  CHECK(lastLine() == "Could not open the check's page \"" + page + "\" in the browser: no program opens web pages.");

  // A folder where the page goes: nothing is written, and the browser is not asked.
  removeFile(page);
  makeFolders(page);
  window.handlers->Open_Check_Page_Click();
  // The two requests are the first open and the failed one; the folder case made none because
  // writing the page failed first.
  CHECK(window.browsed.size() == 2u);
  CHECK_MESSAGE(lastLine().starts_with("Could not open the check's page: could not write \"" + page + "\": "),
                lastLine());
}
