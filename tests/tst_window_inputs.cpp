// Choosing the map and the screenshot, and composing the arena script, as
// both windows do it: the rules, then the handlers over stand-in controls.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "inputs/ArenaScript.h"
#include "inputs/WorkName.h"
#include "resources/ArenaTemplate.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileStarts.h"
#include "support/MediaFiles.h"
#include "support/StandInWindow.h"

namespace {

// The script the composer makes from the start-up field texts, with CRLF line ends.
const std::string kDefaultScript = "{\r\nmap \"map\"\r\nlongname \"Description\"\r\ntype \"dm tdm ctf elim inf\"\r\n}";

// The dialog opened in the program folder with the pattern as filter and default extension.
bool lastDialogWas(const StandInWindow& window, const std::string& title, const std::string& pattern) {
  // Looks only at the most recent dialog; the filter and the default extension must both equal the
  // same pattern.
  const ScriptedPicker::Showing& shown = window.picker->shown.back();
  return shown.title == title && shown.initDir == window.folder() && shown.filter == pattern &&
         shown.defaultExt == pattern;
}

// A compiled map (as far as its header goes) in the window's program folder.
std::string mapFile(const StandInWindow& window, const std::string& name) {
  const std::string path = window.path(name);
  // The map header followed by filler is enough for a pick to take the file as a compiled map with
  // no warning.
  writeFile(path, kMapHeader + "lumps");
  return path;
}

}  // namespace

TEST_CASE("the work name is the map's file name without every .bsp") {
  struct Case {
    const char* name;
    std::string path;
    std::string workName;
  };
  const Case cases[] = {
      {"plain", "/maps/dm1.bsp", "dm1"},
      {"capitals lose their extension too", "/maps/DM1.BSP", "DM1"},
      {"in any case", "/maps/a.Bsp.bSP", "a"},
      {"every occurrence goes", "/maps/a.bsp.bsp", "a"},
      {"inside the name too", "/maps/my.bspmap.bsp", "mymap"},
      {"one pass, no rescan", "/m/x.b.bspsp", "x.bsp"},
      {"no folder", "dm1.bsp", "dm1"},
      {"folder part untouched", "/a.bsp/dm1.bsp", "dm1"},
      {"ends in a separator", "/maps/", ""},
  };
  // Removal ignores case and takes each ".bsp" found in one left-to-right pass over the file name
  // only: "x.b.bspsp" loses its one ".bsp" and leaves "x.bsp", which is not searched again, and
  // "/a.bsp/dm1.bsp" keeps its folder.
  forEachCase(cases, [](const Case& test) { CHECK(workNameFromMapPath(test.path) == test.workName); });
}

TEST_CASE("the composer fills the placeholders in one pass") {
  struct Case {
    const char* name;
    ArenaFields fields;
    std::string script;
  };
  const Case cases[] = {
      {"start-up texts",
       {"map", "Description", "dm tdm ctf elim inf"},
       "{\r\nmap \"map\"\r\nlongname \"Description\"\r\ntype \"dm tdm ctf elim inf\"\r\n}"},
      // Text from a field is never read again as a placeholder: the map key is always the work name.
      {"placeholders in the map name",
       {"a%des%type", "D", "T"},
       "{\r\nmap \"a%des%type\"\r\nlongname \"D\"\r\ntype \"T\"\r\n}"},
      {"placeholders in the description",
       {"m", "Sunny 100%types %map", "t"},
       "{\r\nmap \"m\"\r\nlongname \"Sunny 100%types %map\"\r\ntype \"t\"\r\n}"},
      {"placeholders in the game types",
       {"m", "d", "%map%des%type"},
       "{\r\nmap \"m\"\r\nlongname \"d\"\r\ntype \"%map%des%type\"\r\n}"},
      {"quotes are not escaped",
       {"m", "the \"big\" one", "dm"},
       "{\r\nmap \"m\"\r\nlongname \"the \"big\" one\"\r\ntype \"dm\"\r\n}"},
  };
  forEachCase(cases, [](const Case& test) {
    const std::string arenaTemplate(::arenaTemplate());
    // The template is 48 characters including a trailing NUL, and the composed scripts expected
    // below do not end in one.
    CHECK(arenaTemplate.size() == 48u);
    CHECK(arenaTemplate.back() == '\0');
    // Each placeholder is filled once, and field text goes in as it is, quotes included.
    CHECK(composeArenaScript(arenaTemplate, test.fields) == test.script);
  });
}

TEST_CASE("picking maps sets the work name and names the project once") {
  StandInWindow window;
  const std::string dm1 = mapFile(window, "dm1.bsp");
  const std::string e2 = mapFile(window, "e2.bsp");
  window.pickMap(dm1);
  CHECK(window.controls.caption == "Cratewright (ZOVU) - Project: dm1.pk3");
  window.pickMap(e2);

  // Each map pick logs two lines, and the caption and work name follow the latest pick.
  CHECK(window.linesAfterBanner() == Lines{"BSP file set.", "Work name: dm1", "BSP file set.", "Work name: e2"});
  CHECK(window.controls.caption == "Cratewright (ZOVU) - Project: e2.pk3");
  CHECK(window.controls.mapList == e2);
  CHECK(window.controls.fields.mapname == "e2");
  CHECK(window.handlers->state().BSP_File == e2);
  CHECK(window.handlers->state().Work_Name == "e2");
  CHECK(window.picker->shown.size() == 2);  // one dialog for each click
  CHECK(lastDialogWas(window, "Set your BSP file", "*.bsp"));
}

TEST_CASE("cancelled pickers change nothing") {
  StandInWindow window;
  const std::string jpeg = window.path("shot.jpg");
  writeFile(jpeg, jpegPicture(32, 24));
  const std::string map = mapFile(window, "dm1.bsp");
  window.pickMap(map);
  window.pickScreenshot(jpeg);
  // A snapshot after both picks, so the cancels can be compared against it.
  const ProjectState before = window.handlers->state();
  const std::string caption = window.controls.caption;

  window.pickMap("");  // the dialog answers with a cancel
  window.pickScreenshot("");

  // Skipping the seven banner lines and the three lines of the picks (map set, work name,
  // screenshot set) leaves only the cancels' lines.
  CHECK(window.linesSince(7 + 3) == Lines{"No BSP file set.", "No Screenshot set."});
  CHECK(window.handlers->state().BSP_File == before.BSP_File);
  CHECK(window.handlers->state().SS_File == before.SS_File);
  CHECK(window.handlers->state().Work_Name == before.Work_Name);
  CHECK(window.controls.caption == caption);
  CHECK(window.controls.fields.mapname == "dm1");
  CHECK(window.controls.mapList == map);
  CHECK(window.controls.screenshotList == jpeg);
  CHECK(window.preview.shown == jpeg);
}

TEST_CASE("a pick warns when a file is not what its name says") {
  StandInWindow window;
  const std::string text = window.path("notes.bsp");
  writeFile(text, "a text file\n");
  const std::string png = window.path("shot.jpg");
  writeFile(png, kPngHeader + std::string(64, '\0'));

  // Neither file is what its extension says: the map is text, and the screenshot starts with the
  // PNG header.
  window.pickMap(text);
  window.pickScreenshot(png);

  CHECK(window.linesAfterBanner() ==
        Lines{"BSP file set.", "Work name: notes",
              "Warning: the map \"" + text + "\" is a text file, not a compiled map the game can load.",
              "Screenshot file set.",
              "Warning: the screenshot \"" + png +
                  "\" is a PNG picture, not a JPEG picture; the game shows levelshots only as JPEG."});
  // The picks complete all the same.
  CHECK(window.handlers->state().Work_Name == "notes");
  CHECK(window.handlers->state().SS_File == png);
  CHECK(window.preview.shown == png);
  CHECK(lastDialogWas(window, "Set your screenshot", "*.jpg"));
}

TEST_CASE("the composer fills the editor and takes the work name") {
  StandInWindow window;
  window.pickMap("/maps/dm1.bsp");
  // Setting the field to "map" shows that composing copies the map name field into the work name
  // and the caption.
  window.controls.fields.mapname = "map";
  window.handlers->Make_Script_Click();

  CHECK(window.controls.editor == kDefaultScript);
  CHECK(window.linesAfterBanner().back() == "Constructed arena script.");
  CHECK(window.handlers->state().Work_Name == "map");
  CHECK(window.controls.caption == "Cratewright (ZOVU) - Project: map.pk3");

  // A later map pick takes the work name back; the editor keeps its script.
  window.pickMap("/maps/e2.bsp");
  CHECK(window.handlers->state().Work_Name == "e2");
  CHECK(window.controls.editor == kDefaultScript);
}

TEST_CASE("the composer with an empty field only says so") {
  struct Case {
    const char* name;
    std::string ArenaFields::*field;
  };
  const Case cases[] = {
      {"map name", &ArenaFields::mapname},
      {"description", &ArenaFields::mapdes},
      {"game types", &ArenaFields::gametype},
  };
  forEachCase(cases, [](const Case& test) {
    StandInWindow window;
    // The first click composes the default script from the start-up fields; the second, with one
    // field emptied, must leave that script and the work name "map" as they were.
    window.handlers->Make_Script_Click();
    window.controls.fields.mapname = "other";
    // The member pointer picks which field this case empties.
    window.controls.fields.*test.field = "";
    window.handlers->Make_Script_Click();

    CHECK(window.linesAfterBanner() == Lines{"Constructed arena script.", "Missing info!"});
    CHECK(window.controls.editor == kDefaultScript);
    CHECK(window.handlers->state().Work_Name == "map");
  });
}
