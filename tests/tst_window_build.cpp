// "Make PK3" through both windows' handlers: what the window reads, shows and
// reports. The build's own rules are proven on the core in tst_package_build.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "log/LogSeparator.h"
#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/PackageEntries.h"
#include "support/StandInWindow.h"

namespace {

const std::string kDefaultArena = "{\r\nmap \"dm1\"\r\nlongname \"Description\"\r\ntype \"dm tdm ctf elim inf\"\r\n}";

// A window with a map, a screenshot and a composed arena script, ready to build.
struct Project {
  Project() {
    writeFile(mapPath, loadableMap(200000));
    writeFile(shotPath, jpegPicture(128, 96));
    window.pickMap(mapPath);
    window.pickScreenshot(shotPath);
    window.handlers->Make_Script_Click();
  }

  bool previewShowsPlaceholder() const { return window.preview.shown == "placeholder"; }
  std::string staged(const std::string& relative) const { return window.path("output/" + relative); }
  std::string package() const { return window.path("PK3/dm1.pk3"); }

  StandInWindow window;
  TemporaryFolder inputs;
  std::string mapPath = inputs.filePath("dm1.bsp");
  std::string shotPath = inputs.filePath("level shot.jpg");
};

Lines tail(const Lines& lines, std::size_t count) {
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

// The lines after the first that is the given one.
Lines after(const Lines& lines, const std::string& line) {
  const auto found = std::find(lines.begin(), lines.end(), line);
  return {found == lines.end() ? found : found + 1, lines.end()};
}

}  // namespace

TEST_CASE("the build packs what the window shows") {
  Project project;
  project.window.tickLevel(9);
  const Lines log = project.window.buildLines();

  REQUIRE(log.size() == 13);
  CHECK(log.front() == kLogSeparator);
  CHECK(Lines(log.begin() + 6, log.begin() + 8) ==
        Lines{"Creating PK3, Compression level 9 ...", "Packing /maps/dm1.bsp"});
  CHECK(log.back() == "dm1.pk3 Done.");
  const PackageEntries expected{{"maps/dm1.bsp", fileBytes(project.mapPath)},
                                {"gfx/menus/levelshots/dm1.jpg", fileBytes(project.shotPath)},
                                {"scripts/dm1.arena", kDefaultArena}};
  CHECK(readPackage(project.package()) == expected);
  // The preview goes back to the placeholder; the list keeps the screenshot for the next build.
  CHECK(project.previewShowsPlaceholder());
  CHECK(project.window.controls.screenshotList == project.shotPath);
}

TEST_CASE("the arena file is the editor's text in Windows-1252") {
  Project project;
  project.window.controls.editor =
      "caf\u00e9 \u20ac5\u00a0x\nline two \u6f22 \U0001F600" + std::string(1, '\0') + "end";
  project.window.build();
  CHECK(fileBytes(project.staged("scripts/dm1.arena")) ==
        "caf\xe9 \x80"
        "5\xa0x\r\nline two ? ?end");
}

TEST_CASE("a stopped or failed build is one line and the window goes on") {
  Project project;
  project.window.build();
  CHECK(project.window.buildLines() == Lines{kLogSeparator, "Found duplicate: " + systemPath("/output/dm1.arena")});

  project.window.controls.deleteDuplicates = true;
  removeFile(project.staged("maps/dm1.bsp"));
  makeFolders(project.staged("maps/dm1.bsp"));
  const Lines log = project.window.buildLines();
  CHECK(log.back() == "Build failed: could not write \"" + project.staged("maps/dm1.bsp") + "\": Is a directory.");
  CHECK(project.previewShowsPlaceholder());  // the screenshot was staged before the map failed
  project.window.handlers->Make_Script_Click();
  CHECK(project.window.list.lines.back() == "Constructed arena script.");
}

TEST_CASE("the note names the custom files the package lacks") {
  struct Case {
    const char* name;
    std::vector<std::string> customImages;
    std::string note;  // empty: no note
    bool onePacked;    // an earlier build with --assets put "a" into the package, in its own letter case
  };
  const Case cases[] = {
      {"four custom files",
       {"a", "b", "c", "d"},
       "Note: the map uses 4 files that are not in the package (textures/dm1/a.tga, textures/dm1/b.tga, "
       "textures/dm1/c.tga, …); tick \"Pack custom files\" to pack them.",
       false},
      {"one custom file",
       {"a"},
       "Note: the map uses 1 file that is not in the package (textures/dm1/a.tga); tick \"Pack custom files\" to "
       "pack it.",
       false},
      {"nothing custom", {}, "", false},
      {"one already packed",
       {"a", "b"},
       "Note: the map uses 1 file that is not in the package (textures/dm1/b.tga); tick \"Pack custom files\" to "
       "pack it.",
       true},
  };
  forEachCase(cases, [](const Case& test) {
    Project project;
    // The map moves into a data folder's maps/, with the textures it draws beside it.
    const std::string data = project.inputs.filePath("baseq3");
    std::vector<std::string> shaders{"textures/base/stock"};
    Files textures;
    for (const std::string& image : test.customImages) {
      shaders.push_back("textures/dm1/" + image);
      textures["textures/dm1/" + image + ".tga"] = image;
    }
    writeTree(data, textures);
    writeTree(data, {{"maps/dm1.bsp", mapUsing(shaders)}});
    project.window.pickMap(data + "/maps/dm1.bsp");
    Lines packed{"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "scripts/dm1.arena"};
    if (test.onePacked) {
      makeFolders(project.window.path("PK3"));
      REQUIRE(writePackage(project.package(), {{"Textures/DM1/A.tga", "a"}}));
      packed.insert(packed.begin(), "Textures/DM1/A.tga");
    }

    const Lines log = project.window.buildLines();
    CHECK(after(log, "dm1.pk3 Done.") == (test.note.empty() ? Lines() : Lines{test.note}));
    CHECK(entryNames(readPackage(project.package())) == packed);
  });
}

// An empty arena script and a screenshot chosen before the map are packed
// as they are, each named once before "Done.", the last line saying what
// the package lacks and how to mend it.
TEST_CASE("surprising inputs are named before Done") {
  Project project;
  project.window.controls.editor.clear();
  const std::string otherMap = project.inputs.filePath("dm2.bsp");
  writeFile(otherMap, loadableMap(20000));
  project.window.pickMap(otherMap);
  CHECK(tail(project.window.buildLines(), 3) ==
        Lines{"Note: the screenshot \"" + project.shotPath + "\" was chosen before the map \"" + otherMap +
                  "\"; if it shows another map, choose this map's with \"Set\" beside \"Screenshot file:\".",
              "dm2.pk3 is written, but its arena script is empty, so the game's menus will not list the map: press "
              "\"Write arena file\", then build again.",
              "dm2.pk3 Done."});

  // The screenshot chosen again for this map, and the script written, the package lacks nothing.
  project.window.pickScreenshot(project.shotPath);
  project.window.handlers->Make_Script_Click();
  project.window.controls.deleteDuplicates = true;
  const Lines mended = project.window.buildLines();
  REQUIRE(mended.size() >= 2);
  CHECK(mended[mended.size() - 2].starts_with("Result: dm2.pk3 holds 3 entries"));
  CHECK(mended.back() == "dm2.pk3 Done.");
}

TEST_CASE("a screenshot gone since the pick keeps its preview") {
  Project project;
  removeFile(project.shotPath);
  const Lines log = project.window.buildLines();
  // Found before anything is staged.
  CHECK(Lines(log.begin() + 1, log.end()) ==
        Lines{"Build failed: could not read \"" + project.shotPath + "\": No such file or directory."});
  CHECK_FALSE(project.previewShowsPlaceholder());
}

TEST_CASE("an empty work name from the map path is refused") {
  Project project;
  // The composer refuses an empty map name; a map path ending in a separator gets there.
  project.window.pickMap(project.inputs.filePath("maps/"));
  CHECK(project.window.buildLines() ==
        Lines{kLogSeparator,
              "Build refused: the work name \"\" is empty: pick the map with \"Set\" beside \"BSP map:\" first."});
  CHECK(isEmptyFolder(project.window.folder()));
}

// Ticked, the box packs what the map uses from its data folder, one line per
// file, and names what is found nowhere, before the result; after it, the
// package check says what else a player would meet, and the line before
// "Done." what the package lacks.
TEST_CASE("pack custom files packs what the map uses") {
  Project project;
  const std::string data = project.inputs.filePath("baseq3");
  const std::string glow = "textures/dm1/glow\n{\n  {\n    map textures/dm1/glow.tga\n  }\n}\n";
  writeTree(data, {{"maps/dm1.bsp", mapUsing({"textures/dm1/glow", "textures/dm1/gone", "textures/base/stock"})},
                   {"scripts/dm1.shader", glow},
                   {"textures/dm1/glow.tga", tgaPicture(2, 24, 4, 4)},
                   {"textures/dm1/unused.tga", "not used by the map"}});
  REQUIRE(writePackage(data + "/pak0.pk3", {{"textures/base/stock.tga", "the game's own"}}));
  project.window.pickMap(data + "/maps/dm1.bsp");
  project.window.pickScreenshot(project.shotPath);
  project.window.controls.packCustomFiles = true;

  const Lines log = project.window.buildLines();
  const Lines fromArena = after(log, "Packing /scripts/dm1.arena");
  REQUIRE(fromArena.size() == 7);
  CHECK(Lines(fromArena.begin(), fromArena.begin() + 2) ==
        Lines{"Packing /scripts/dm1.shader", "Packing /textures/dm1/glow.tga"});
  CHECK_MESSAGE(fromArena[2].starts_with("Missing: textures/dm1/gone ("), fromArena[2]);
  CHECK(fromArena[3] == "Writing " + systemPath("/PK3/dm1.pk3") + " and reading it back...");
  CHECK(fromArena[4].starts_with("Result: dm1.pk3 holds 5 entries"));
  // The package is then read as the game will: it lacks what the map names,
  // which is named only once.
  CHECK(Lines(fromArena.begin() + 5, fromArena.end()) ==
        Lines{"dm1.pk3 is written, but 1 file its map uses is found nowhere (named above): put it in the data "
              "folder \"" +
                  data + "\", then build again.",
              "dm1.pk3 Done."});
  CHECK(std::count_if(log.begin(), log.end(), [](const std::string& line) {
          return line.find("textures/dm1/gone") != std::string::npos;
        }) == 1);
  PackageEntries packed = readPackage(project.package());
  CHECK(entryNames(packed) == Lines{"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "scripts/dm1.arena",
                                    "scripts/dm1.shader", "textures/dm1/glow.tga"});
  CHECK(packed["scripts/dm1.shader"] == glow);
  CHECK(packed["textures/dm1/glow.tga"] == tgaPicture(2, 24, 4, 4));
}

TEST_CASE("pack custom files of a map outside a maps folder packs the three") {
  Project project;  // its map lies in a plain temporary folder
  project.window.controls.packCustomFiles = true;
  const Lines log = project.window.buildLines();
  const Lines fromArena = after(log, "Packing /scripts/dm1.arena");
  REQUIRE_FALSE(fromArena.empty());
  CHECK(fromArena.front() == "Custom files cannot be looked for: the map is not in a folder called maps.");
  CHECK(log.back() == "dm1.pk3 Done.");
  CHECK(readPackage(project.package()).size() == 3);
}
