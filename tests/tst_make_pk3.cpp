// The one "Make PK3" both front ends run: every line of a build in one order,
// each tagged so that a front end shows it where its user looks.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/DiskFileSystem.h"
#include "log/BuildLog.h"
#include "makepk3/MakePk3.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/TemporaryFolder.h"
#include "zip/XZip.h"

namespace {

// Each line as "<tag>: <text>".
class TaggedLines : public BuildLog {
 public:
  // The tag's enum value indexes kNames directly, so LineTag's order must stay step, note,
  // warning, error; a tag past the fourth would read beyond the array.
  void line(LineTag tag, const std::string& text) override {
    static const char* const kNames[] = {"step", "note", "warning", "error"};
    lines.push_back(std::string(kNames[static_cast<int>(tag)]) + ": " + text);
  }
  std::vector<std::string> lines;
};

// A map in its data folder using a texture there and one found nowhere, with
// no archive of the game's to tell whether that one is the game's own.
struct Workspace {
  // The map uses two textures: wall is written beside it in the data folder and gone is written
  // nowhere, so a search finds one and misses the other.
  Workspace() {
    writeTree(root.filePath("baseq3"), {{"maps/dm1.bsp", mapUsing({"textures/dm1/wall", "textures/dm1/gone"})},
                                        {"textures/dm1/wall.tga", tgaPicture(2, 24, 4, 4)}});
    writeFile(root.filePath("shot.jpg"), jpegPicture(16, 16));
  }

  // An empty CustomFilesChoice turns on the search for the files the map uses; without it, the
  // expected lines show only the map, screenshot and arena script packed.
  PackJob job(bool customFiles) const {
    PackJob job{.request = {.App_Dir = root.filePath("app"),
                            .Work_Name = "dm1",
                            .SS_File = root.filePath("shot.jpg"),
                            .BSP_File = root.filePath("baseq3/maps/dm1.bsp"),
                            .arenaScript = {},
                            .deleteDuplicates = false,
                            .level = 1},
                .arena = ArenaFields{"dm1", "A map", "ffa"},
                .remedies = {.packCustomFiles = "add --assets to pack", .emptyArena = "write one"}};
    if (customFiles) job.customFiles = CustomFilesChoice{};
    return job;
  }

  // Each call makes a new file system, zip and log but builds into the same root, so a second
  // build finds what the first staged; outcome keeps only the last build's result.
  std::vector<std::string> build(const PackJob& job) {
    DiskFileSystem files;
    XZip zip;
    TaggedLines log;
    outcome = makePk3(job, files, zip, log);
    return log.lines;
  }

  TemporaryFolder root;
  // The result of the latest build(), read once it returns.
  BuildOutcome outcome;
};

// Each line cut to the length of the start it is expected to have: the ends
// of some lines name sizes and paths.
std::vector<std::string> cutLike(std::vector<std::string> lines, const std::vector<std::string>& starts) {
  // Only the first min(lines, starts) entries are cut, and a missing or extra line keeps the sizes
  // different, so the comparison still fails. A 40-character line checked against a 26-character
  // start keeps only its first 26 characters.
  for (std::size_t k = 0; k < lines.size() && k < starts.size(); ++k) {
    lines[k].resize(std::min(lines[k].size(), starts[k].size()));
  }
  return lines;
}

// The separator line, the step tag and 18 dashes, is matched in full.
const std::string kSeparator = "step: " + std::string(18, '-');

}  // namespace

// The build packages either way; only the missing texture's report moves, as a warning after the
// "Packing" lines or as a note at the very end.
TEST_CASE("what the search found wanting follows the \"Packing\" lines; the note on left-out files ends the log") {
  const bool withCustomFiles[] = {true, false};
  for (const bool customFiles : withCustomFiles) {
    CAPTURE(customFiles);
    Workspace work;
    const std::vector<std::string> lines = work.build(work.job(customFiles));
    REQUIRE(work.outcome.packaged());
    std::vector<std::string> expected{kSeparator,
                                      "step: Building arena file",
                                      "step: Caching ScreenShot f",
                                      "step: Writting screenshot ",
                                      "step: Caching BSP file...(",
                                      "step: Writting BSP file fr",
                                      "step: Creating PK3, Compre",
                                      "step: Packing /maps/dm1.bs",
                                      "step: Packing /gfx/menus/l",
                                      "step: Packing /scripts/dm1"};
    // With the search on, the texture found beside the map is packed and the one found nowhere
    // gives a warning, both before the package is written.
    if (customFiles) {
      expected.insert(expected.end(), {"step: Packing /textures/dm", "warning: Not found (may be"});
    }
    expected.insert(expected.end(), {"step: Writing ", "note: Result: dm1.pk3 hold", "note: dm1.pk3 Done."});
    // Without the search, the note on left-out files comes after "Done." and is the last line.
    if (!customFiles) expected.push_back("note: Note: the map uses 1");
    CHECK(cutLike(lines, expected) == expected);
  }
}

TEST_CASE("a build that ends without a package ends its log with why, an error") {
  struct Case {
    const char* name;
    bool strict;
    bool dryRun;
    bool stagedBefore;  // an arena script of the same name is staged already
    std::vector<std::string> expected;
  };
  // With strict set, the missing texture is an error and the build fails; a dry run drops the
  // separator but ends on the same two errors.
  const Case cases[] = {
      {"a file found nowhere, strict",
       true,
       false,
       false,
       {kSeparator, "error: Not found (may be stock): textures/dm1/gone (dm1.bsp: shader 1 \"textures/dm1/gone\")",
        "error: Build failed: 1 file the map uses is found nowhere (--strict); give the game's files with --base "
        "PATH to tell its own from the missing."}},
      {"a file found nowhere, strict, dry run",
       true,
       true,
       false,
       {"error: Not found (may be stock): textures/dm1/gone (dm1.bsp: shader 1 \"textures/dm1/gone\")",
        "error: Build failed: 1 file the map uses is found nowhere (--strict); give the game's files with --base "
        "PATH to tell its own from the missing."}},
      {"an arena duplicate", false, false, true, {kSeparator, "error: Found duplicate: "}},
      {"an arena duplicate, dry run", false, true, true, {"error: Found duplicate: "}},
  };
  forEachCase(cases, [](const Case& test) {
    Workspace work;
    PackJob job = work.job(true);
    // A first build stages an arena script, so the second finds one of the same name and, with
    // deleteDuplicates false, stops at "Found duplicate".
    if (test.stagedBefore) {
      work.build(job);
      REQUIRE(work.outcome.packaged());
    }
    // job(true) set customFiles, so the optional holds a value here.
    job.customFiles->strict = test.strict;
    job.dryRun = test.dryRun;
    CHECK(cutLike(work.build(job), test.expected) == test.expected);
    CHECK_FALSE(work.outcome.packaged());
    // When nothing was staged before, the failed build leaves no app folder at all; after a staged
    // build, the folder exists from the first run.
    if (!test.stagedBefore) CHECK_FALSE(existsOnDisk(work.root.filePath("app")));
  });
}

// A dry run logs "Would stage" three times and "Would pack" for each member, then the missing-file
// warning; it still counts as packaged yet creates no app folder.
TEST_CASE("a dry run says what it would stage and pack, then what the search found wanting, and writes nothing") {
  Workspace work;
  PackJob job = work.job(true);
  job.dryRun = true;
  const std::vector<std::string> expected{"step: Would stage ",    "step: Would stage ",   "step: Would stage ",
                                          "step: Would pack maps", "step: Would pack gfx", "step: Would pack scri",
                                          "step: Would pack text", "warning: Not found "};
  CHECK(cutLike(work.build(job), expected) == expected);
  CHECK(work.outcome.packaged());
  CHECK_FALSE(existsOnDisk(work.root.filePath("app")));
}
