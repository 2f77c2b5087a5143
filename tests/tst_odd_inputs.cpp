// Odd inputs through the core, as both front ends meet them: what the pickers
// and the build say about each, and that a refused build writes nothing.
#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "inputs/WorkName.h"
#include "package/BuildPlan.h"
#include "formats/PackageMembers.h"
#include "project/ArenaWrite.h"
#include "project/MapPick.h"
#include "project/ScreenshotPick.h"
#include "resources/ArenaTemplate.h"
#include "support/BuildWorkspace.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/OddFiles.h"
#include "support/RunProgram.h"
#include "support/ScriptedPicker.h"
#include "support/SystemFileNames.h"

namespace {

// The window's preview stands aside: what it says is the window's own test.
class SilentPreview : public ScreenshotPreview {
 public:
  // Returning no message for every file keeps preview lines out of the recorded log, so the pick's
  // lines are the pick's alone.
  std::optional<std::string> showPicture(const std::string&) override { return std::nullopt; }
  void showPlaceholder() override {}
};

// An empty app folder means neither staged files nor a package were written.
bool nothingWritten(const BuildWorkspace& work) {
  return isEmptyFolder(work.appDir.path());
}

// Only the first "%1" is replaced; a text without one comes back unchanged, which is how an empty
// pickLine stays empty.
std::string replaced(std::string text, const std::string& path) {
  const std::size_t at = text.find("%1");
  return at == std::string::npos ? text : text.replace(at, 2, path);
}

// The lines from `from` on.
Lines linesFrom(const Lines& lines, std::size_t from) {
  // from is clamped to the size, so starting past the end gives an empty list instead of an
  // iterator beyond end().
  return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

// Writes the bytes at the path and hands the path back; empty bytes make an empty file.
std::optional<OddFile> plainFile(const std::string& path, std::string_view bytes) {
  writeFile(path, bytes);
  return OddFile{path};
}

// One odd file chosen as the map or the screenshot; what a system cannot make
// is left out there.
struct OddInput {
  const char* name;
  // Which pick is run and which request field takes the odd path.
  Member role;
  const char* fileName;
  // Returns nothing when this system cannot make the file, or when the running user would read it
  // anyway; the case is then left out.
  std::function<std::optional<OddFile>(const std::string&)> make;
  std::string pickLine;   // what the pick adds after its usual lines ("%1" is the path); empty: nothing
  // The last line the build logs with the odd file in place, "%1" replaced by its path; "dm1.pk3
  // Done." means the build still packs.
  std::string buildLine;  // how the build ends
};

// Shared by the pipe and device cases: neither is a regular file to read.
const std::string kNotRegular = "Build failed: could not read \"%1\": is not a regular file.";

// The first eight cases cannot be read at all and fail the build; the last four are readable but
// of the wrong kind, so the pick warns and the build still ends with "dm1.pk3 Done.".
const OddInput kOddInputs[] = {
    {"pipe as map", Member::Map, "pipe.bsp", makePipe, "Warning: the map \"%1\" cannot be read: is not a regular file.",
     kNotRegular},
    {"pipe as screenshot", Member::Screenshot, "pipe.jpg", makePipe, "", kNotRegular},
    {"device as map", Member::Map, "null.bsp", deviceInPlaceOf,
     "Warning: the map \"%1\" cannot be read: is not a regular file.", kNotRegular},
    {"folder as screenshot", Member::Screenshot, "folder.jpg",
     [](const std::string& path) {
       // A folder at the screenshot's path; the screenshot pick adds no line for it, as it adds
       // none for a pipe.
       makeFolders(path);
       return std::optional(OddFile{path});
     },
     "", "Build failed: could not read \"%1\": Is a directory."},
    {"link loop as map", Member::Map, "loop.bsp", makeLinkLoop,
     "Warning: the map \"%1\" cannot be read: Too many levels of symbolic links.",
     "Build failed: could not read \"%1\": Too many levels of symbolic links."},
    {"missing map", Member::Map, "gone.bsp", [](const std::string& path) { return std::optional(OddFile{path}); },
     "Warning: the map \"%1\" cannot be read: No such file or directory.",
     "Build failed: could not read \"%1\": No such file or directory."},
    {"unreadable map", Member::Map, "locked.bsp",
     [](const std::string& path) { return makeUnreadable(path, kMapHeader); },
     "Warning: the map \"%1\" cannot be read: Permission denied.",
     "Build failed: could not read \"%1\": Permission denied."},
    {"map another program holds", Member::Map, "held.bsp",
     [](const std::string& path) { return makeHeldOpen(path, kMapHeader); },
     "Warning: the map \"%1\" cannot be read: is in use by another program.",
     "Build failed: could not read \"%1\": is in use by another program."},
    {"empty map", Member::Map, "empty.bsp", [](const std::string& path) { return plainFile(path, ""); },
     "Warning: the map \"%1\" is an empty file, not a compiled map the game can load.", "dm1.pk3 Done."},
    {"empty screenshot", Member::Screenshot, "empty.jpg", [](const std::string& path) { return plainFile(path, ""); },
     "Warning: the screenshot \"%1\" is an empty file, not a JPEG picture; the game shows levelshots only as JPEG.",
     "dm1.pk3 Done."},
    {"PNG named .jpg", Member::Screenshot, "shot.png.jpg",
     [](const std::string& path) { return plainFile(path, kPngHeader); },
     "Warning: the screenshot \"%1\" is a PNG picture, not a JPEG picture; the game shows levelshots only as JPEG.",
     "dm1.pk3 Done."},
    {"text named .bsp", Member::Map, "notes.bsp",
     [](const std::string& path) { return plainFile(path, "IBSP is what it should say\n"); },
     "Warning: the map \"%1\" is a text file, not a compiled map the game can load.", "dm1.pk3 Done."},
};

// Every refusal of a work name has this shape: the name quoted, then the reason and a full stop.
std::string refusalFor(const std::string& workName, const std::string& reason) {
  return "Build refused: the work name \"" + workName + "\" " + reason + ".";
}

// Output as text lines: the program writes "\r\n" on Windows.
std::string unixLineEnds(std::string text) {
  // Removing every carriage return turns "\r\n" into "\n"; a lone "\r" would vanish as well.
  std::erase(text, '\r');
  return text;
}

}  // namespace

// Each odd file is tried twice: first as a pick, which keeps the choice and warns at most, then in
// a build, which either packs or stops with a line the dry-run plan repeats.
TEST_CASE("odd inputs get one line, and refused builds write nothing") {
  forEachCase(kOddInputs, [](const OddInput& input) {
    BuildWorkspace work;
    const std::optional<OddFile> odd = input.make(work.inputs.filePath(input.fileName));
    if (!odd) {
      MESSAGE("left out: this system has no such thing, or lets the test's user past it");
      return;
    }

    ScriptedPicker picker;
    picker.answer(odd->path);
    ProjectState state{.App_Dir = work.request.App_Dir, .BSP_File = {}, .SS_File = {}, .Work_Name = {}};
    RecordingLog log;
    SilentPreview preview;
    // Both picks must succeed even for files they cannot read: the choice is kept and only warned
    // about.
    CHECK((input.role == Member::Map ? pickMap(picker, state, log) : pickScreenshot(picker, preview, state, log)));
    const Lines expected = input.pickLine.empty() ? Lines() : Lines{replaced(input.pickLine, odd->path)};
    // The map pick's usual two lines and the screenshot pick's usual one are skipped, leaving the
    // odd-file line or nothing.
    CHECK(linesFrom(log.lines, input.role == Member::Map ? 2 : 1) == expected);
    CHECK(nothingWritten(work));

    (input.role == Member::Map ? work.request.BSP_File : work.request.SS_File) = odd->path;
    const std::string buildLine = replaced(input.buildLine, odd->path);
    CHECK(work.build().back() == buildLine);
    // A build that packs writes files, so the no-write check and the dry run apply to failed
    // builds only.
    if (work.outcome.packaged()) return;
    CHECK(nothingWritten(work));
    // The dry run stops at the same line.
    CHECK(std::get<std::string>(planBuild(work.request, DiskFileSystem())) == buildLine);
  });
}

TEST_CASE("work names are refused before anything is written") {
  struct Case {
    const char* name;
    std::string workName;
    std::string reason;
  };
  // A leading dot is refused because it hides the files; the next four, as their names say, are
  // not valid UTF-8, and the last two are valid UTF-8 outside printable ASCII.
  const Case cases[] = {
      {"starts with a dot", ".dm1", "starts with \".\", which hides its files"},
      {"Latin-1 byte", "caf\xe9", "is not valid UTF-8"},
      {"overlong slash", "a\xc0\xaf", "is not valid UTF-8"},
      {"surrogate", "a\xed\xa0\x80", "is not valid UTF-8"},
      {"cut short", "a\xe2\x82", "is not valid UTF-8"},
      // Valid, but the arena's Windows-1252 and the package's UTF-8 would name two maps.
      {"accented letter", "cwcaf\xc3\xa9", "contains \"\xc3\xa9\"; the game loads only names in printable ASCII"},
      {"emoji", "dm\xf0\x9f\x98\x80x", "contains \"\xf0\x9f\x98\x80\"; the game loads only names in printable ASCII"},
  };
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    // Only the work name changes from the workspace's ready inputs, so a refusal comes from the
    // name alone.
    work.request.Work_Name = test.workName;
    work.build();
    // The refusal is the outcome's line and the app folder stays empty, so the name is checked
    // before anything is staged.
    CHECK(work.outcome.line == refusalFor(test.workName, test.reason));
    CHECK(nothingWritten(work));
  });
}

TEST_CASE("a work name's length follows the file system's limit") {
  struct Case {
    const char* name;
    std::size_t overLimit;  // bytes past the longest name that still packs
  };
  const Case cases[] = {{"longest name", 0}, {"one byte more", 1}};
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    const std::size_t limit = longestFileName(work.request.App_Dir);
    // The longest name a build makes is libzip's temporary file for the package's
    // own: ".<work name>.pk3.cratewright-XXXXXX" and libzip's suffix.
    const std::size_t fits = limit - std::string("..pk3.cratewright-XXXXXX").size() - libzipTemporarySuffix().size();
    // A name of exactly fits bytes must pack; one byte more makes the longest name limit + 1
    // bytes, the two numbers the refusal states.
    const std::string workName(fits + test.overLimit, 'a');
    work.request.Work_Name = workName;

    work.build();
    if (test.overLimit == 0) {
      CHECK(work.outcome.line == workName + ".pk3 Done.");
      return;
    }
    const std::string reason = "is too long: the file names made from it need up to " + std::to_string(limit + 1) +
                               " bytes, and the file system allows " + std::to_string(limit);
    CHECK(work.outcome.line == refusalFor(workName, reason));
    CHECK(nothingWritten(work));
  });
}

// Skipped where file names cannot hold any bytes, as namesAreAnyBytes reports.
TEST_CASE("names are used as the system's bytes" * doctest::skip(!namesAreAnyBytes())) {
  // A folder whose name is not UTF-8 holds a map with a plain name: it packs.
  BuildWorkspace work;
  // Only the folder's name is not UTF-8; the work name comes from the map's own name, dm1, so the
  // build packs and the staged map keeps the workspace map's bytes.
  const std::string folder = work.inputs.filePath("d\xe9j\xe0");
  work.request.BSP_File = folder + "/dm1.bsp";
  writeTree(folder, {{"dm1.bsp", fileBytes(work.mapPath)}});
  work.request.Work_Name = workNameFromMapPath(work.request.BSP_File);
  CHECK(work.build().back() == "dm1.pk3 Done.");
  CHECK(fileBytes(work.map()) == mapBytes(200000, 1));

  // A map whose own name is not UTF-8 gives a work name the package cannot store.
  BuildWorkspace another;
  another.request.BSP_File = another.inputs.filePath("caf\xe9.bsp");
  writeFile(another.request.BSP_File, fileBytes(another.mapPath));
  // Here the map's own name gives the work name, and the work-name check refuses it before
  // anything is written.
  another.request.Work_Name = workNameFromMapPath(another.request.BSP_File);
  another.build();
  CHECK(another.outcome.line == refusalFor("caf\xe9", "is not valid UTF-8"));
  CHECK(nothingWritten(another));
}

TEST_CASE("a package that may not be replaced is left alone") {
  struct Case {
    const char* name;
    std::function<std::optional<OddFile>(BuildWorkspace&)> make;  // nothing: this system has no such thing
    std::string reason;
  };
  // Read-only needs a real package first, built from the workspace's inputs; folder and pipe put
  // something other than a file where the package goes.
  const Case cases[] = {
      {"read-only",
       [](BuildWorkspace& work) {
         REQUIRE(work.build().back() == "dm1.pk3 Done.");
         makeReadOnly(work.package());
         return std::optional(OddFile{work.package()});
       },
       "is read-only"},
      {"folder",
       [](BuildWorkspace& work) {
         makeFolders(work.package());
         return std::optional(OddFile{work.package()});
       },
       "Is a directory"},
      {"pipe",
       [](BuildWorkspace& work) {
         // The pipe is made at the package's path, so its PK3 folder must exist first.
         makeFolders(work.appDir.filePath("PK3"));
         return makePipe(work.package());
       },
       "is not a regular file"},
  };
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    // deleteDuplicates is on so that the files staged by the read-only case's first build do not
    // end the second build at a duplicate; the refusal must come from the package alone.
    work.request.deleteDuplicates = true;
    const std::optional<OddFile> package = test.make(work);
    if (!package) {
      MESSAGE("left out: this system has no such thing");
      return;
    }
    // Only the read-only package was built before, and has bytes to keep.
    const bool built = existsOnDisk(work.map());
    const std::string stagedMap = built ? fileBytes(work.map()) : "";
    const std::string packageBefore = built ? fileBytes(work.package()) : "";
    // The map changes, so a build that went ahead would stage different bytes; the checks below
    // show that nothing moved.
    writeFile(work.mapPath, mapBytes(1000, 2));

    CHECK(work.build().back() ==
          "Build refused: cannot replace the package \"" + work.package() + "\": " + test.reason + ".");
    // The refusal comes before staging: the staged map exists only if the first build made it, and
    // then it, the package and its read-only flag are as before.
    CHECK(existsOnDisk(work.map()) == built);
    if (built) {
      CHECK(fileBytes(work.map()) == stagedMap);
      CHECK(fileBytes(work.package()) == packageBefore);
      CHECK(isReadOnly(work.package()));
    }
  });
}

TEST_CASE("the composer refuses what the arena file cannot hold") {
  struct Case {
    std::string name;
    int field;
    std::string text;
    std::string line;
  };
  const char* const labels[] = {"Map name", "Map Description", "Map type"};
  struct Odd {
    std::string text;
    const char* tag;
    const char* what;
  };
  const Odd odd[] = {{"the \"big\" one", "quote", "a double quote"},
                     {"two\nlines", "line feed", "a line break"},
                     {"two\rlines", "carriage return", "a line break"},
                     {std::string("a\0b", 3), "NUL", "a NUL character"}};
  std::vector<Case> cases;
  // Each of the three arena fields is tried with each of the four texts, twelve cases in all, each
  // expecting the line that names its field and character.
  for (int field = 0; field < 3; ++field) {
    for (const Odd& each : odd) {
      cases.push_back(
          {std::string(labels[field]) + ", " + each.tag, field, each.text,
           std::string(labels[field]) + " contains " + each.what + "; the game's arena file cannot hold one."});
    }
  }
  forEachCase(cases, [](const Case& test) {
    ArenaFields fields{"map", "Description", "dm"};
    (test.field == 0 ? fields.mapname : test.field == 1 ? fields.mapdes : fields.gametype) = test.text;
    ProjectState state{.App_Dir = {}, .BSP_File = {}, .SS_File = {}, .Work_Name = "dm1"};
    RecordingLog log;
    // The write fails with one line naming the field and the character, and the work name is left
    // as it was.
    CHECK_FALSE(writeArenaScript(arenaTemplate(), fields, state, log));
    CHECK(log.lines == Lines{test.line});
    CHECK(state.Work_Name == "dm1");
  });
}

TEST_CASE("the command line gives the window's lines") {
  const BuildWorkspace work;
  const std::string png = work.inputs.filePath("shot.png.jpg");
  const std::string text = work.inputs.filePath("notes.bsp");
  writeFile(png, kPngHeader);
  writeFile(text, "not a map\n");
  // Runs the command-line program in the app folder by -C and returns its exit status with its
  // error output; standard output is not looked at.
  const auto pack = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-C", work.appDir.path()});
    const ProgramRun run = runProgram({.program = PACK_PROGRAM, .arguments = arguments});
    return std::pair{run.status, unixLineEnds(run.err)};
  };

  const auto [refused, refusal] = pack({"--description", "the \"big\" one", work.mapPath, work.shotPath});
  // As "Missing info!" is, this is a command line the build cannot use.
  CHECK(refused == 2);
  CHECK(refusal ==
        "cratewright-pack: Map Description contains a double quote; the game's arena file cannot hold "
        "one.\nTry 'cratewright-pack --help' for more information.\n");
  CHECK(nothingWritten(work));

  // The same warnings the pickers log; the build goes on as the window's does.
  ProjectState state{.App_Dir = work.request.App_Dir, .BSP_File = {}, .SS_File = {}, .Work_Name = {}};
  ScriptedPicker picker;
  picker.answer(text);
  picker.answer(png);
  RecordingLog log;
  SilentPreview preview;
  pickMap(picker, state, log);
  pickScreenshot(picker, preview, state, log);
  // The map pick logs two lines and its warning, the screenshot pick one line and its warning:
  // five in all, with the warnings at indexes 2 and 4.
  REQUIRE(log.lines.size() == 5);
  // A screenshot the game cannot show is refused by the build, as "Make PK3" refuses it.
  const std::string notJpeg = "Build refused: the screenshot \"" + png +
                              "\" is a PNG picture, not a JPEG picture; the game shows levelshots only as JPEG.\n";
  const auto [status, warnings] = pack({text, png});
  // Status 1 is a refused build: the program prints both pick warnings in the pickers' order, then
  // the refusal of the PNG screenshot last.
  CHECK(status == 1);
  CHECK(warnings == log.lines[2] + "\n" + log.lines[4] + "\n" + notJpeg);
  CHECK(warnings.starts_with("Warning: the map"));
  // Warnings are no failures: --quiet leaves them out.
  CHECK(pack({"-q", "-r", text, png}) == std::pair(1, notJpeg));
  // Neither the usage error nor the refused builds leave anything in the app folder.
  CHECK(nothingWritten(work));
}
