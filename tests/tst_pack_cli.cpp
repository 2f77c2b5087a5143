// cratewright-pack as a script runs it: a separate process, its output and
// its exit status, and the package it makes beside the window's.
#include <doctest/doctest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "io/PathText.h"
#include "log/LogSeparator.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/OutputLines.h"
#include "support/PackInputs.h"
#include "support/PackProgram.h"
#include "support/PackageEntries.h"
#include "support/StandInWindow.h"

namespace {

// Every file and folder below a folder, with each file's bytes.
std::map<std::string, std::string> treeOf(const std::string& folder) {
  // The keys are paths relative to the folder, and directories map to "<dir>". Comparing two such
  // maps therefore catches any file or folder that was added, removed or changed.
  std::map<std::string, std::string> tree;
  const std::filesystem::path root = fileSystemPath(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // The generic form uses "/" on every platform, and the wide string goes to UTF-8, so names
    // compare as the same text everywhere.
    const std::string relative = utf8Path(entry.path().lexically_relative(root).generic_wstring());
    tree[relative] = entry.is_regular_file() ? fileBytes(utf8Path(entry.path())) : "<dir>";
  }
  return tree;
}

// The names come out in std::map key order, which is sorted.
std::vector<std::string> namesOf(const std::map<std::string, std::string>& tree) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : tree) names.push_back(name);
  return names;
}

// This is the tree one command-line build leaves under -C, in sorted order: the staging tree under
// output/ and the package under PK3/. A parent such as "output" sorts before "output/gfx".
const std::vector<std::string> kStagedAndPacked{"PK3",
                                                "PK3/dm1.pk3",
                                                "output",
                                                "output/gfx",
                                                "output/gfx/menus",
                                                "output/gfx/menus/levelshots",
                                                "output/gfx/menus/levelshots/dm1.jpg",
                                                "output/maps",
                                                "output/maps/dm1.bsp",
                                                "output/scripts",
                                                "output/scripts/dm1.arena"};

// Picks the map and the screenshot, writes the arena script and builds, as a
// user of the window would.
void buildInWindow(StandInWindow& window, const std::string& map, const std::string& shot, bool packCustomFiles) {
  // The order follows a user of the window: the arena script is written after the map and
  // screenshot are picked, and the checkbox is set before building.
  window.pickMap(map);
  window.pickScreenshot(shot);
  window.handlers->Make_Script_Click();
  window.controls.packCustomFiles = packCustomFiles;
  window.build();
}

// The lines from the first that starts with the text on.
Lines fromLineStarting(Lines lines, const std::string& start) {
  // When no line starts with the text, the search gives end() and the result is empty.
  const auto first =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
  return {first, lines.end()};
}

// Every occurrence in each line is replaced. The next search starts after the inserted text, so a
// replacement that contains `from` cannot loop. For example, an output folder path becomes
// "<folder>" wherever it appears.
Lines replacedIn(Lines lines, const std::string& from, const std::string& to) {
  for (std::string& line : lines) {
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
      line.replace(at, from.size(), to);
    }
  }
  return lines;
}

// Returns -1 when the line is absent, so a caller's check of "> 0" also rejects a missing line.
std::ptrdiff_t indexOf(const Lines& lines, const std::string& line) {
  const auto found = std::find(lines.begin(), lines.end(), line);
  return found == lines.end() ? -1 : found - lines.begin();
}

// Each usage error, which exits with status 2, ends its standard error with this line.
const std::string kHint = "Try 'cratewright-pack --help' for more information.\n";

}  // namespace

// An empty arena script is packed as it is; the line before "Done." says
// what that means and how to mend it, in the command line's words.
TEST_CASE("an empty arena script is named before Done") {
  // PackInputs provides the map dm1.bsp and a screenshot in a temporary folder. An arena holding
  // only a line break counts as empty.
  const PackInputs inputs;
  const std::string arena = inputs.folder.filePath("empty.arena");
  writeFile(arena, "\r\n");
  const TemporaryFolder out;
  // -a takes the arena script as given, in place of one built from -d and -t.
  const ProgramRun run = pack({"-a", arena, inputs.map, inputs.shot}, out.path());
  CHECK(run.status == 0);
  const Lines lines = outputLines(run.out);
  REQUIRE(lines.size() >= 2);
  // A script-sized lint line comes just before "Done.", and it names the command-line options as
  // its remedy.
  CHECK(Lines(lines.end() - 2, lines.end()) ==
        Lines{"dm1.pk3 is written, but its arena script is empty, so the game's menus will not list the map: give "
              "the arena's fields (-d, -t) or a script that is not empty (--arena), then build again.",
              "dm1.pk3 Done."});
}

// The window and the command line both build at level 6. The output must match line for line, and
// the packages byte for byte.
TEST_CASE("the package equals the one the window builds") {
  const PackInputs inputs;
  StandInWindow window;
  window.pickMap(inputs.map);
  window.pickScreenshot(inputs.shot);
  window.handlers->Make_Script_Click();
  window.tickLevel(6);
  window.build();
  const Lines& log = window.list.lines;
  // The window's list keeps every earlier build. The reverse find's base() minus one points at the
  // last separator itself, so windowLog starts with that line, and the command's output must start
  // with it too.
  const Lines windowLog(std::find(log.rbegin(), log.rend(), kLogSeparator).base() - 1, log.end());

  const TemporaryFolder out;
  const ProgramRun run = pack({"-l", "6", inputs.map, inputs.shot}, out.path());
  CHECK(run.status == 0);
  CHECK(run.err == "");
  CHECK(outputLines(run.out) == windowLog);
  // With no --assets, the package holds exactly the map, the level shot and the arena.
  CHECK(readPackage(out.filePath("PK3/dm1.pk3")).size() == 3);
  // Equal bytes mean the same compression, entry order and timestamps in both front ends.
  CHECK(fileBytes(out.filePath("PK3/dm1.pk3")) == fileBytes(window.path("PK3/dm1.pk3")));
}

// Both front ends run one build: with custom files or without, what follows
// the result line is the same, and only the note's remedy speaks each one's
// language.
TEST_CASE("both front ends say the same after the result") {
  struct Case {
    const char* name;
    bool customFiles;
  };
  const Case cases[] = {{"custom files packed", true}, {"three files only", false}};
  forEachCase(cases, [](const Case& test) {
    const PackInputs inputs;
    const std::string data = inputs.folder.filePath("baseq3");
    const std::string map = data + "/maps/dm1.bsp";
    // The data folder is the parent of maps/, so --assets needs no folder. Its three shaders are a
    // custom one with an image, one found nowhere, and one found only in pak0.pk3 beside it.
    writeTree(data, {{"maps/dm1.bsp", mapUsing({"textures/dm1/glow", "textures/dm1/gone", "textures/base/stock"})},
                     {"textures/dm1/glow.tga", tgaPicture(2, 24, 4, 4)}});
    REQUIRE(writePackage(data + "/pak0.pk3", {{"textures/base/stock.tga", "the game's own"}}));

    StandInWindow window;
    buildInWindow(window, map, inputs.shot, test.customFiles);
    // The lines from the result on, each front end's program folder named alike.
    const Lines windowLines = fromLineStarting(replacedIn(window.list.lines, window.folder(), "<folder>"), "Result: ");

    const TemporaryFolder out;
    std::vector<std::string> arguments{map, inputs.shot};
    if (test.customFiles) arguments.push_back("--assets");
    const ProgramRun run = pack(arguments, out.path());
    CHECK(run.status == 0);
    const Lines commandLines = fromLineStarting(replacedIn(outputLines(run.out), out.path(), "<folder>"), "Result: ");

    // Index of "Done." within windowLines, which starts at the result line. The value is 1 when
    // Done follows the result directly.
    const std::ptrdiff_t done = indexOf(windowLines, "dm1.pk3 Done.");
    REQUIRE_MESSAGE(done > 0, shown(windowLines));
    // upTo stops at the list's length, so a short command log compares unequal instead of reading
    // past its end.
    const auto upTo = [](const Lines& lines, std::ptrdiff_t end) {
      return Lines(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(end, std::ssize(lines)));
    };
    // Every line from the result through "Done." must match across the two front ends.
    CHECK(upTo(commandLines, done + 1) == upTo(windowLines, done + 1));
    // The package check runs with the custom files, beside the data folder's
    // archives. The file found nowhere was named once, before the result; the
    // line before "Done." says what the package lacks.
    CHECK((done > 1) == test.customFiles);
    const Lines afterDone(windowLines.begin() + done + 1, windowLines.end());
    if (test.customFiles) {
      // The line names the data folder in which to put the file. The name textures/dm1/gone itself
      // appears exactly once in the whole window log.
      CHECK(Lines(windowLines.begin() + 1, windowLines.begin() + done) ==
            Lines{"dm1.pk3 is written, but 1 file its map uses is found nowhere (named above): put it in the data "
                  "folder \"" +
                  data + "\", then build again."});
      CHECK(std::count_if(window.list.lines.begin(), window.list.lines.end(), [](const std::string& line) {
              return line.find("textures/dm1/gone") != std::string::npos;
            }) == 1);
      // With custom files, nothing follows "Done." in either log.
      CHECK(std::ssize(windowLines) == done + 1);
      CHECK(std::ssize(commandLines) == done + 1);
    } else {
      // Without custom files, the uncounted glow.tga is a note after "Done." that differs between
      // the front ends only in its remedy.
      const std::string note = "Note: the map uses 1 file that is not in the package (textures/dm1/glow.tga); ";
      CHECK(afterDone == Lines{note + "tick \"Pack custom files\" to pack it."});
      REQUIRE(std::ssize(commandLines) > done);
      CHECK(Lines(commandLines.begin() + done + 1, commandLines.end()) == Lines{note + "add --assets to pack it."});
    }
  });
}

// Packing custom files, both front ends say the same in the same order
// (what the search found wanting after the "Packing" lines) and pack the
// same: what the game's own data lacks is a note, a passed-over definition
// is named, and a sound is found under the extension it has.
TEST_CASE("custom files read the same from both front ends") {
  const PackInputs inputs;
  const std::string data = inputs.folder.filePath("baseq3");
  // glow writes a script that defines textures/dm1/glow with one stage mapping the given image.
  // a.shader and b.shader both define the same name.
  const auto glow = [](const std::string& image) {
    return "textures/dm1/glow\n{\n  {\n    map textures/dm1/" + image + ".tga\n  }\n}\n";
  };
  const std::string music = "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/dm1/track\"\n}\n";
  writeTree(data, {{"maps/dm1.bsp", mapUsing({"textures/skies/dusk", "textures/dm1/glow", "textures/dm1/gone"}, music)},
                   {"scripts/a.shader", glow("a")},
                   {"scripts/b.shader", glow("b")},
                   {"textures/dm1/a.tga", tgaPicture(2, 24, 8, 8)},
                   {"textures/dm1/b.tga", tgaPicture(2, 24, 8, 8)},
                   {"music/dm1/track.ogg", "track"}});
  // In the archive beside the data folder, the sky shader names env/dusk faces that no file
  // provides.
  REQUIRE(writePackage(data + "/pak0.pk3",
                       {{"scripts/sky.shader", "textures/skies/dusk\n{\n  skyParms env/dusk 512 -\n}\n"}}));
  const std::string map = data + "/maps/dm1.bsp";

  StandInWindow window;
  buildInWindow(window, map, inputs.shot, true);
  const Lines& log = window.list.lines;
  // The scan goes forward to the first "Writing .../PK3/" line, then back to just after the last
  // "Packing /" line. The lines in between are the search's report.
  std::size_t writing = 0;
  while (writing < log.size() && !log[writing].starts_with("Writing " + systemPath("/PK3/"))) ++writing;
  std::size_t report = writing;
  while (report > 0 && !log[report - 1].starts_with("Packing /")) --report;
  const Lines windowReport(log.begin() + static_cast<std::ptrdiff_t>(report),
                           log.begin() + static_cast<std::ptrdiff_t>(writing));

  const TemporaryFolder out;
  const ProgramRun run = pack({"--assets", map, inputs.shot}, out.path());
  CHECK(run.status == 0);
  // The command's output folder is renamed to the window's folder, so the whole log can be
  // compared.
  const Lines packLog = replacedIn(outputLines(run.out), out.path(), window.folder());
  CHECK(packLog == Lines(std::find(log.rbegin(), log.rend(), kLogSeparator).base() - 1, log.end()));
  // The report lists the overridden definition of glow, then the note about the stock sky, then
  // the missing shader, in that order.
  CHECK(windowReport ==
        Lines{"Warning: scripts/a.shader line 1 defines shader \"textures/dm1/glow\", which the game takes from "
              "scripts/b.shader line 1: this definition is dead weight",
              "Note: the game's own shader \"textures/skies/dusk\" names env/dusk_rt, env/dusk_bk, env/dusk_lf, "
              "env/dusk_ft, env/dusk_up and env/dusk_dn, which the game lacks too; the map shows what the game's "
              "own maps show.",
              "Missing: textures/dm1/gone (dm1.bsp: shader 2 \"textures/dm1/gone\")"});
  // Only b.shader's definition is packed, with its image; a.shader and a.tga are not. The music
  // track is found as .ogg.
  CHECK(entryNames(readPackage(out.filePath("PK3/dm1.pk3"))) == Lines{"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp",
                                                                      "music/dm1/track.ogg", "scripts/b.shader",
                                                                      "scripts/dm1.arena", "textures/dm1/b.tga"});
  CHECK(fileBytes(out.filePath("PK3/dm1.pk3")) == fileBytes(window.path("PK3/dm1.pk3")));
}

// Rebuilt later, from either front end and in another time zone, unchanged
// inputs give the same bytes; SOURCE_DATE_EPOCH gives other bytes, the same
// each time.
TEST_CASE("the same inputs give the same bytes every time") {
  const PackInputs inputs;
  StandInWindow window;
  // Each returns the package, or what went wrong in its place.
  const auto buildInTheWindow = [&] {
    window.pickMap(inputs.map);
    window.pickScreenshot(inputs.shot);
    window.handlers->Make_Script_Click();
    // Rebuilds in the window go over the earlier staged files, as -r does below, so a later build
    // is not stopped as a duplicate.
    window.controls.deleteDuplicates = true;
    window.build();
    const std::string last = window.list.lines.back();
    // Any other last line is returned in place of the bytes, so a failed build shows in the
    // failing CHECK.
    return last == "dm1.pk3 Done." ? fileBytes(window.path("PK3/dm1.pk3")) : last;
  };
  const TemporaryFolder out;
  const auto buildOnCommandLine = [&](const std::map<std::string, std::string>& environment) {
    // -q keeps standard output empty, and -r lets each run replace the previous one in the same
    // folder.
    const ProgramRun run = pack({"-q", "-r", inputs.map, inputs.shot}, out.path(), environment);
    return run.status == 0 ? fileBytes(out.filePath("PK3/dm1.pk3")) : run.err;
  };
  const std::map<std::string, std::string> elsewhere{{"TZ", "Pacific/Kiritimati"}};  // 14 hours from UTC
  // A fixed SOURCE_DATE_EPOCH replaces the default timestamp. The bytes differ from the default
  // build but repeat on each run.
  const std::map<std::string, std::string> fixedDate{{"SOURCE_DATE_EPOCH", "1700000000"}};

  const std::string first = buildInTheWindow();
  CHECK(buildOnCommandLine({}) == first);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the format's clock counts in steps of two seconds
  CHECK(buildInTheWindow() == first);
  CHECK(buildOnCommandLine({}) == first);
  // Changing TZ leaves the bytes alone, so the stored times do not depend on the local time zone.
  CHECK(buildOnCommandLine(elsewhere) == first);
  const std::string dated = buildOnCommandLine(fixedDate);
  CHECK(dated != first);
  CHECK(buildOnCommandLine(fixedDate) == dated);
}

// Exit status 0 means packaged, 1 means a build that stopped or was refused, and 2 means a usage
// error followed by the hint. Expected output and standard error are checked exactly.
TEST_CASE("the exit status tells each outcome") {
  struct Case {
    const char* name;
    std::vector<std::string> options;  // "--again": built once before; "--one-operand", "--extra-operand"
    int status;
    std::string lastOut;
    std::string err;
  };
  // A stopped or refused build prints only the separator on standard output, since its last line
  // goes to standard error. -q leaves standard output empty even when the build fails.
  const Case cases[] = {
      {"packaged", {}, 0, "dm1.pk3 Done.", ""},
      {"quiet", {"-q"}, 0, "", ""},
      {"arena duplicate", {"--again"}, 1, kLogSeparator, "Found duplicate: " + systemPath("/output/dm1.arena") + "\n"},
      {"arena duplicate, quiet",
       {"--again", "-q"},
       1,
       "",
       "Found duplicate: " + systemPath("/output/dm1.arena") + "\n"},
      {"refused work name", {"-n", "a/b"}, 1, kLogSeparator, "Build refused: the work name \"a/b\" contains \"/\".\n"},
      {"work name past ASCII",
       {"-n", "cwcaf\u00e9"},
       1,
       kLogSeparator,
       "Build refused: the work name \"cwcaf\u00e9\" contains \"\u00e9\"; the game loads only names in printable "
       "ASCII.\n"},
      {"unknown option", {"--bogus"}, 2, "", "cratewright-pack: unrecognized option '--bogus'\n" + kHint},
      {"folder for --assets as a separate word",
       {"--assets", "data"},
       2,
       "",
       "cratewright-pack: give the data folder as --assets=data, with \"=\"\n" + kHint},
      {"value for a switch",
       {"--replace=yes"},
       2,
       "",
       "cratewright-pack: option '--replace' doesn't allow an argument\n" + kHint},
      {"value for a long-only switch",
       {"--dry-run=yes"},
       2,
       "",
       "cratewright-pack: option '--dry-run' doesn't allow an argument\n" + kHint},
      {"unknown short option", {"-x"}, 2, "", "cratewright-pack: invalid option -- 'x'\n" + kHint},
      {"level out of range",
       {"-l", "10"},
       2,
       "",
       "cratewright-pack: the level must be a whole number from 1 to 9, not '10'\n" + kHint},
      {"level not a number",
       {"--level=1x"},
       2,
       "",
       "cratewright-pack: the level must be a whole number from 1 to 9, not '1x'\n" + kHint},
      {"empty description", {"-d", ""}, 2, "", "cratewright-pack: the description (--description) is empty\n" + kHint},
      {"empty types", {"--types="}, 2, "", "cratewright-pack: the game types (--types) are empty\n" + kHint},
      {"empty name", {"-n", ""}, 2, "", "cratewright-pack: the map name (--name) is empty\n" + kHint},
      {"missing operand", {"--one-operand"}, 2, "", "cratewright-pack: missing SCREENSHOT\n" + kHint},
      {"extra operand", {"--extra-operand"}, 2, "", "cratewright-pack: unexpected operand 'extra'\n" + kHint},
  };
  forEachCase(cases, [](const Case& test) {
    const PackInputs inputs;
    const TemporaryFolder out;
    std::vector<std::string> options = test.options;
    // take removes a marker from the options and reports whether it was there, so markers never
    // reach the program.
    const auto take = [&](const std::string& marker) { return std::erase(options, marker) > 0; };
    std::vector<std::string> operands{inputs.map, inputs.shot};
    // "--again" first builds once, so the staged dm1.arena exists. The second build, without -r,
    // then stops on it.
    if (take("--again")) CHECK(pack({inputs.map, inputs.shot}, out.path()).status == 0);
    if (take("--one-operand")) operands.pop_back();
    if (take("--extra-operand")) operands.push_back("extra");
    // Options come before the operands, as in the usage line.
    options.insert(options.end(), operands.begin(), operands.end());
    const ProgramRun run = pack(options, out.path());
    CHECK(run.err == test.err);
    CHECK(run.status == test.status);
    // A build's log ends in "Done."; a stopped one ends before its last line, which went to standard error.
    const Lines outLines = outputLines(run.out);
    CHECK((outLines.empty() ? std::string() : outLines.back()) == test.lastOut);
    // A usage error stops before anything is written, so the folder stays empty.
    if (test.status == 2) CHECK(isEmptyFolder(out.path()));
  });
}

TEST_CASE("a dry run shows the plan and writes nothing") {
  const PackInputs inputs;
  const TemporaryFolder out;
  // A first real build creates the tree, so the dry run with -r has files it would replace.
  REQUIRE(pack({inputs.map, inputs.shot}, out.path()).status == 0);
  const auto before = treeOf(out.path());
  const auto inputsBefore = treeOf(inputs.folder.path());

  const ProgramRun run = pack({"--dry-run", "-r", "-l", "9", inputs.map, inputs.shot}, out.path());
  CHECK(run.status == 0);
  const std::string arena = out.filePath("output/scripts/dm1.arena");
  // Sizes come from the files the first build staged. The map's 50000 bytes appear directly in the
  // expected text. Staging lists the arena, the shot and then the map; packing lists the map, the
  // shot and then the arena.
  const std::string arenaSize = std::to_string(fileSize(arena));
  const std::string shotSize = std::to_string(fileSize(inputs.shot));
  const std::string package = out.filePath("PK3/dm1.pk3");
  CHECK(run.out == "Would stage " + arena + " (" + arenaSize + " bytes)\n" + "Would stage " +
                       out.filePath("output/gfx/menus/levelshots/dm1.jpg") + " (" + shotSize + " bytes)\n" +
                       "Would stage " + out.filePath("output/maps/dm1.bsp") + " (50000 bytes)\n" +
                       "Would pack maps/dm1.bsp (50000 bytes) into " + package + "\n" +
                       "Would pack gfx/menus/levelshots/dm1.jpg (" + shotSize + " bytes) into " + package + "\n" +
                       "Would pack scripts/dm1.arena (" + arenaSize + " bytes) into " + package + "\n");
  CHECK(treeOf(out.path()) == before);
  CHECK(treeOf(inputs.folder.path()) == inputsBefore);

  // Without -r, even a dry run stops on the staged duplicate with status 1 and writes nothing.
  const ProgramRun stopped = pack({"--dry-run", inputs.map, inputs.shot}, out.path());
  CHECK(stopped.status == 1);
  CHECK(stopped.err == "Found duplicate: " + systemPath("/output/dm1.arena") + "\n");
  CHECK(treeOf(out.path()) == before);
}

TEST_CASE("the directory option keeps the working folder clean") {
  const PackInputs inputs;
  const TemporaryFolder working;
  const TemporaryFolder target;
  // The program runs in `working` but is given -C target. Every file must land in the target and
  // none in the working folder.
  CHECK(pack({"-C", target.path(), inputs.map, inputs.shot}, working.path()).status == 0);
  CHECK(isEmptyFolder(working.path()));
  CHECK(namesOf(treeOf(target.path())) == kStagedAndPacked);
}

TEST_CASE("a given arena file is packed as it is") {
  const PackInputs inputs;
  // The script has CRLF line ends, a "\n" at the end and one non-ASCII byte, and it must be packed
  // unchanged. -n q renames the entry to scripts/q.arena.
  const std::string script("{\r\nmap \"q\"\r\nlongname \"\xe9\"\r\n}\n");
  const std::string arenaFile = inputs.folder.filePath("custom.arena");
  writeFile(arenaFile, script);
  const TemporaryFolder out;
  CHECK(pack({"--arena", arenaFile, "-n", "q", inputs.map, inputs.shot}, out.path()).status == 0);
  CHECK(readPackage(out.filePath("PK3/q.pk3"))["scripts/q.arena"] == script);

  // An arena file that cannot be read is a build failure with status 1. The message quotes the
  // system's error text.
  const ProgramRun missing = pack({"-a", inputs.folder.filePath("none.arena"), inputs.map, inputs.shot}, out.path());
  CHECK(missing.status == 1);
  CHECK(missing.err ==
        "Build failed: could not read \"" + inputs.folder.filePath("none.arena") + "\": No such file or directory.\n");
}

TEST_CASE("help and version") {
  const TemporaryFolder folder;
  const ProgramRun help = pack({"--help"}, folder.path());
  CHECK(help.status == 0);
  // Help goes to standard output with status 0 and names each long option in the list below.
  CHECK(help.out.starts_with("Usage: cratewright-pack [OPTION]... MAP SCREENSHOT\n"));
  for (const char* option : {"--directory", "--name", "--description", "--types", "--arena", "--level", "--replace",
                             "--dry-run", "--quiet", "--help", "--version"}) {
    CHECK_MESSAGE(help.out.find(option) != std::string::npos, option);
  }
  const ProgramRun version = pack({"--version"}, folder.path());
  CHECK(version.status == 0);
  // --version prints exactly one line.
  CHECK(version.out == "cratewright-pack (Cratewright) 1.00\n");
}
