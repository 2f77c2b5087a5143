// The build's rules, driven through the core alone: the same for the window and
// the command line.
#include <doctest/doctest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "io/FileError.h"
#include "io/PathText.h"
#include "package/BuildPlan.h"
#include "support/BuildWorkspace.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/EnvironmentVariable.h"
#include "support/OtherZipReaders.h"
#include "support/PackageEntries.h"
#include "support/Sha256.h"

namespace {

// Every build log opens with this line of 114 dashes, so each expected log below starts with it.
const std::string kSeparator(114, '-');

// The size as decimal text, the way the log prints it in "Caching ...(NB)" and in the Result line.
std::string sizeOf(const std::string& path) {
  return std::to_string(fileSize(path));
}

// Concatenates the parts in the order given, so a whole log can be assembled from its phases.
Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The lines from `from` on, `count` of them at most.
Lines linesFrom(const Lines& lines, std::size_t from, std::size_t count = std::string::npos) {
  // Clamping `from` makes a start past the end give an empty list, and taking the smaller of
  // `count` and what remains lets the npos default mean "the rest" without overflowing. Example:
  // with 10 lines, linesFrom(lines, 9, 4) gives min(4, 1) = 1 line.
  from = std::min(from, lines.size());
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(from + std::min(count, lines.size() - from))};
}

bool holds(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The six lines a build writes while staging into an empty output folder, in order: arena, then
// screenshot, then map. The sizes come from the inputs on disk.
Lines stagingLines(const BuildWorkspace& work) {
  return {kSeparator,
          "Building arena file...",
          "Caching ScreenShot file...(" + sizeOf(work.shotPath) + "B)",
          "Writting screenshot file from cache...",
          "Caching BSP file...(" + sizeOf(work.mapPath) + "B)",
          "Writting BSP file from cache..."};
}

// The packing phase: a header naming the level, then one line per entry in the order they are
// added, with the map first and the arena last.
Lines packingLines(int level) {
  return {"Creating PK3, Compression level " + std::to_string(level) + " ...", "Packing /maps/dm1.bsp",
          "Packing /gfx/menus/levelshots/dm1.jpg", "Packing /scripts/dm1.arena"};
}

// This serves both as an expected log line and, in the stop test, as the sign that the
// write-and-read-back step is the one reporting progress.
const std::string kWritingLine = "Writing " + systemPath("/PK3/dm1.pk3") + " and reading it back...";

// The last three lines of a packaged build. The byte count is read from the finished package, so
// call this only after the build.
Lines closingLines(const std::string& package) {
  return {kWritingLine, "Result: dm1.pk3 holds 3 entries, " + sizeOf(package) + " bytes, read back and checked",
          "dm1.pk3 Done."};
}

// Each entry name mapped to the content it must hold. The arena entry holds the request's script
// text, not a file read from disk.
PackageEntries expectedEntries(const BuildWorkspace& work) {
  return {{"maps/dm1.bsp", fileBytes(work.mapPath)},
          {"gfx/menus/levelshots/dm1.jpg", fileBytes(work.shotPath)},
          {"scripts/dm1.arena", work.request.arenaScript}};
}

// An extra field id in a header's list of them.
bool holdsId(const nlohmann::json& ids, int id) {
  // `ids` is a JSON array of numbers; id 1 is the zip64 extended-information field.
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Builds a UTC time point from calendar fields, so no local time zone enters the expected times.
std::chrono::sys_seconds utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  namespace chrono = std::chrono;
  return chrono::sys_days{chrono::year{year} / chrono::month{month} / chrono::day{day}} + chrono::hours{hour} +
         chrono::minutes{minute} + chrono::seconds{second};
}

// Keeps every line, and runs a hook after each.
class HookedLog : public RecordingLog {
 public:
  // The line is recorded before the hook runs, so the hook sees it as lines.back(); the stop test
  // depends on that order.
  void Deb(const std::string& text) override {
    RecordingLog::Deb(text);
    if (after) after();
  }
  // Left empty, no hook runs.
  std::function<void()> after;
};

// The real component, failing its second addition the way a full disk would.
class ZipFailingSecondAddition : public XZip {
 public:
  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override {
    // Pre-increment makes the first call 1. The second call throws before the real addition, and
    // since the map is added first, the addition that fails is the screenshot's.
    if (++calls == 2) throw FileError("could not add \"" + source + "\" to", package, "No space left on device");
    // Every other call goes through to the real component unchanged.
    XZip::AddToArchive(source, package, replaceExisting, folderInArchive, level);
  }
  // Counts every call, the failing one included, so a test can check that no addition was tried
  // after the failure.
  int calls = 0;
};

}  // namespace

TEST_CASE("the first build stages and packs the three files") {
  BuildWorkspace work;
  const Lines log = work.build();

  // The whole log must match line for line: staging, packing at the default level 1, then closing.
  CHECK(log == joined({stagingLines(work), packingLines(1), closingLines(work.package())}));
  CHECK(work.outcome.packaged());
  CHECK(work.outcome.line == "dm1.pk3 Done.");
  CHECK(work.outcome.screenshotStaged);
  // The default arena script uses CRLF line endings, and it is staged byte for byte.
  CHECK(fileBytes(work.arena()) == "{\r\nmap \"dm1\"\r\n}");
  CHECK(fileBytes(work.shot()) == fileBytes(work.shotPath));
  CHECK(fileBytes(work.map()) == fileBytes(work.mapPath));
  const PackageEntries expected = expectedEntries(work);
  CHECK(readPackage(work.package()) == expected);

  // What a loader that knows only plain zip needs: no folders, no data
  // descriptors, no zip64, stored or deflated entries with intact data.
  if (const auto inspected = inspectPackage(work.package())) {
    // A null here means the inspector found no entry it could not read.
    CHECK(inspected->at("first_bad_entry").is_null());
    CHECK(inspected->at("entries").size() == 3);
    for (const nlohmann::json& entry : inspected->at("entries")) {
      const std::string name = entry.at("name");
      CAPTURE(name);
      CHECK(entry.at("sha256") == sha256(expected.at(name)));
      const int method = entry.at("compress_type");
      // Zip method 0 is stored and 8 is deflated.
      const bool storedOrDeflated = method == 0 || method == 8;
      CHECK(storedOrDeflated);
      // Bit 3 (value 8) of the general-purpose flags marks a data descriptor. It is checked in the
      // central header and again in the local header.
      CHECK((entry.at("flag_bits").get<int>() & 8) == 0);
      CHECK((entry.at("local").at("flag_bits").get<int>() & 8) == 0);
      CHECK(entry.at("local").at("signature_ok") == true);
      // Extra field id 1 would carry zip64 sizes; it must be absent from both headers.
      CHECK_FALSE(holdsId(entry.at("central_extra_ids"), 1));
      CHECK_FALSE(holdsId(entry.at("local").at("extra_ids"), 1));
    }
  }
}

TEST_CASE("a rebuild with replace replaces everything") {
  BuildWorkspace work;
  // With replace on, a second build removes what it staged before instead of stopping at the first
  // duplicate.
  work.request.deleteDuplicates = true;
  work.build();
  // A shorter map and a new script: nothing of the old ones may remain.
  writeFile(work.mapPath, mapBytes(1000, 2));
  work.request.arenaScript = "{\r\nmap \"dm1\"\r\nlongname \"Second take\"\r\n}";
  const Lines log = work.build();

  // Before each staged file is rewritten, a "Removing duplicate..." line appears. The "(1000B)"
  // comes from the new, shorter map.
  CHECK(log == joined({{kSeparator, "Found duplicate, removing...", "Building arena file...",
                        "Caching ScreenShot file...(" + sizeOf(work.shotPath) + "B)", "Removing duplicate...",
                        "Writting screenshot file from cache...", "Caching BSP file...(1000B)", "Removing duplicate...",
                        "Writting BSP file from cache..."},
                       packingLines(1),
                       closingLines(work.package())}));
  CHECK(fileBytes(work.arena()) == work.request.arenaScript);
  CHECK(fileBytes(work.map()) == mapBytes(1000, 2));
  CHECK(readPackage(work.package()) == expectedEntries(work));
}

TEST_CASE("a staged arena without replace stops the build") {
  BuildWorkspace work;
  work.build();
  const std::string packageBefore = fileBytes(work.package());
  const std::string mapBefore = fileBytes(work.map());
  // Changing the inputs checks that the stopped build wrote none of them.
  writeFile(work.mapPath, mapBytes(5000, 3));
  work.request.arenaScript = "changed";

  // Without replace, the build stops at the first staged file it meets, the arena, and logs
  // nothing after that.
  CHECK(work.build() == Lines{kSeparator, "Found duplicate: " + systemPath("/output/dm1.arena")});
  CHECK(work.outcome.ending == BuildOutcome::Ending::Stopped);
  CHECK_FALSE(work.outcome.screenshotStaged);
  CHECK(fileBytes(work.map()) == mapBefore);
  CHECK(fileBytes(work.package()) == packageBefore);
  // The arena still holds the first build's script, not "changed".
  CHECK(fileBytes(work.arena()) == "{\r\nmap \"dm1\"\r\n}");
}

TEST_CASE("the chosen level reaches the archive") {
  struct Case {
    const char* name;
    int level;
    // In the zip format, deflate's option bits read 0 for normal, 2 for maximum and 4 for fast. So
    // level 1 gives 4, level 5 gives 0 and level 9 gives 2.
    int deflateSpeedBits;  // general-purpose flag bits 1-2
  };
  const Case cases[] = {{"CMP1", 1, 4}, {"CMP5", 5, 0}, {"CMP9", 9, 2}};
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    // Built first at another level, so the entries are replaced at the chosen one.
    work.request.deleteDuplicates = true;
    // The first build always uses a level other than the chosen one: 1 when 9 is chosen, otherwise
    // 9.
    work.request.level = test.level == 9 ? 1 : 9;
    work.build();
    work.request.level = test.level;
    CHECK(linesFrom(work.build(), 9, 4) == packingLines(test.level));
    const auto inspected = inspectPackage(work.package());
    if (!inspected) return;
    for (const nlohmann::json& entry : inspected->at("entries")) {
      if (entry.at("name") != "maps/dm1.bsp") continue;
      CHECK(entry.at("compress_type") == 8);
      // Mask 6 keeps only flag bits 1 and 2.
      CHECK((entry.at("flag_bits").get<int>() & 6) == test.deflateSpeedBits);
    }
  });
}

TEST_CASE("the package keeps entries of other names") {
  BuildWorkspace work;
  makeFolders(work.appDir.filePath("PK3"));
  // A package made beforehand: one entry of another name and one stale entry under the map's name.
  REQUIRE(writePackage(work.package(), {{"readme.txt", "made by hand"}, {"maps/dm1.bsp", "made by hand"}}));

  const Lines log = work.build();
  PackageEntries expected = expectedEntries(work);
  // The readme survives, and maps/dm1.bsp now holds the new map rather than the hand-made text.
  expected.emplace("readme.txt", "made by hand");
  CHECK(readPackage(work.package()) == expected);
  CHECK(log.back() == "dm1.pk3 Done.");
  // Four entries: the three built ones plus the kept readme.
  CHECK(holds(log, "Result: dm1.pk3 holds 4 entries, " + sizeOf(work.package()) + " bytes, read back and checked"));
}

TEST_CASE("empty inputs are copied and packed") {
  // Built with two empty strings, so the map and screenshot inputs are empty files, as the "(0B)"
  // lines confirm.
  BuildWorkspace work{"", ""};
  work.request.arenaScript.clear();
  const Lines log = work.build();
  CHECK(holds(log, "Caching ScreenShot file...(0B)"));
  CHECK(holds(log, "Caching BSP file...(0B)"));
  CHECK(log.back() == "dm1.pk3 Done.");
  for (const std::string& staged : {work.arena(), work.shot(), work.map()}) {
    CAPTURE(staged);
    CHECK(fileSize(staged) == 0);
  }
  CHECK(readPackage(work.package()) == expectedEntries(work));
}

TEST_CASE("a failed step is one line and keeps what was staged") {
  struct Case {
    const char* name;
    std::function<void(BuildWorkspace&)> arrange;
    std::function<std::string(const BuildWorkspace&)> expectedLine;
    Lines stagedBefore;  // files the build had written when the step failed
  };
  const Case cases[] = {
      // Inputs are found unreadable before anything is staged.
      {"map gone since it was picked",
       [](BuildWorkspace& w) { removeFile(w.mapPath); },
       [](const BuildWorkspace& w) {
         // The line carries the path and the system's error text, and ends with a period.
         return "Build failed: could not read \"" + w.mapPath + "\": No such file or directory.";
       },
       {}},
      {"map never chosen",
       [](BuildWorkspace& w) { w.request.BSP_File.clear(); },
       [](const BuildWorkspace&) { return std::string("Build failed: no BSP map has been set."); },
       {}},
      {"screenshot never chosen",
       [](BuildWorkspace& w) { w.request.SS_File.clear(); },
       [](const BuildWorkspace&) { return std::string("Build failed: no screenshot has been set."); },
       {}},
      {"a folder where the staged map goes",
       [](BuildWorkspace& w) { makeFolders(w.map()); },
       [](const BuildWorkspace& w) { return "Build failed: could not write \"" + w.map() + "\": Is a directory."; },
       {"scripts/dm1.arena", "gfx/menus/levelshots/dm1.jpg"}},
      {"a file where the staging folder goes",
       [](BuildWorkspace& w) {
         // A regular file sits where the screenshot's staging folder must go, so creating that
         // folder fails with "Not a directory". The arena was staged before this, which is why it
         // appears in stagedBefore.
         makeFolders(w.staged("gfx/menus"));
         writeFile(w.staged("gfx/menus/levelshots"), "not a folder");
       },
       [](const BuildWorkspace& w) {
         return "Build failed: could not create the folder \"" + w.staged("gfx/menus/levelshots") +
                "\": Not a directory.";
       },
       {"scripts/dm1.arena"}},
  };
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    test.arrange(work);
    const Lines log = work.build();
    CHECK(work.outcome.ending == BuildOutcome::Ending::Failed);
    CHECK(log.back() == test.expectedLine(work));
    // Exactly one line mentions the failure, however far the build got.
    CHECK(std::count_if(log.begin(), log.end(),
                        [](const std::string& line) { return line.find("Build failed") != std::string::npos; }) == 1);
    for (const std::string& staged : test.stagedBefore) CHECK_MESSAGE(existsOnDisk(work.staged(staged)), staged);
    // When nothing had been staged, not even a folder may be left in the application folder.
    if (test.stagedBefore.empty()) CHECK(isEmptyFolder(work.appDir.path()));
    // No PK3 folder means packing never began.
    CHECK_FALSE(existsOnDisk(work.appDir.filePath("PK3")));
  });
}

TEST_CASE("a failed addition leaves the package as it was") {
  // The first argument is the map's size in bytes, as the "(1000B)" line above shows for
  // mapBytes(1000, 2).
  BuildWorkspace work{mapBytes(100, 1)};
  // Replace is on, so the rebuild gets past staging and reaches the additions.
  work.request.deleteDuplicates = true;
  work.build();
  const std::string before = fileBytes(work.package());
  // A different map gives the rebuild new content to pack.
  writeFile(work.mapPath, mapBytes(200, 2));
  ZipFailingSecondAddition zip;
  const Lines log = work.build(&zip);
  // Exactly two calls: the build makes no third addition after the failure.
  CHECK(zip.calls == 2);
  // The last two lines are the screenshot's packing line and the failure, which names the staged
  // screenshot and the package.
  CHECK(linesFrom(log, log.size() - 2) ==
        Lines{"Packing /gfx/menus/levelshots/dm1.jpg", "Build failed: could not add \"" + work.shot() + "\" to \"" +
                                                           work.package() + "\": No space left on device."});
  // Byte-identical means the map, added successfully just before, was not kept in the package
  // either.
  CHECK(fileBytes(work.package()) == before);
}

TEST_CASE("a package path holding something else is reported and left alone") {
  BuildWorkspace work;
  makeFolders(work.appDir.filePath("PK3"));
  writeFile(work.package(), "my notes, not an archive");

  const Lines log = work.build();
  // The six staging lines are skipped. The failure comes at the first addition, right after
  // "Packing /maps/dm1.bsp".
  CHECK(linesFrom(log, 6) == Lines{packingLines(1)[0], packingLines(1)[1],
                                   "Build failed: could not add \"" + work.map() + "\" as \"maps/dm1.bsp\" to \"" +
                                       work.package() + "\": Not a zip archive."});
  CHECK(fileBytes(work.package()) == "my notes, not an archive");
  CHECK(fileBytes(work.map()) == fileBytes(work.mapPath));
  // No temporary or partial file is left beside the untouched file.
  CHECK(filesBelow(work.appDir.filePath("PK3")) == Lines{"dm1.pk3"});
}

TEST_CASE("unsafe work names are refused before anything is written") {
  struct Case {
    const char* name;
    std::string workName;
    std::string reason;
  };
  // In the C1 case the literal is split so that "b" is not read as a third hex digit of the \x
  // escape. Device names are matched whatever their case and even with an extension, and are
  // reported in capitals.
  const Case cases[] = {
      {"empty", "", "is empty"},
      {"dot", ".", "names a folder, not a file"},
      {"dot dot", "..", "names a folder, not a file"},
      {"climbs out", "../../x", "contains \"/\""},
      {"subfolder", "a/b", "contains \"/\""},
      {"backslash", "a\\b", "contains \"\\\""},
      {"tab", "a\tb", "contains a control character"},
      {"C1 control",
       "a\xc2\x85"
       "b",
       "contains a control character"},
      // Names no Windows player can store, on every system.
      {"device", "aux", "names the device \"AUX\" on Windows; Windows players cannot store its files"},
      {"device in capitals", "NUL", "names the device \"NUL\" on Windows; Windows players cannot store its files"},
      {"numbered device", "COM1", "names the device \"COM1\" on Windows; Windows players cannot store its files"},
      {"printer", "lpt9", "names the device \"LPT9\" on Windows; Windows players cannot store its files"},
      {"device with an extension", "con.x",
       "names the device \"CON\" on Windows; Windows players cannot store its files"},
      {"ends with a dot", "a.", "ends with \".\"; Windows players cannot store its files"},
      {"ends with a space", "a ", "ends with a space; Windows players cannot store its files"},
      {"question mark", "a?b", "contains \"?\"; Windows players cannot store its files"},
      {"star", "a*b", "contains \"*\"; Windows players cannot store its files"},
      {"less than", "a<b", "contains \"<\"; Windows players cannot store its files"},
      {"bar", "a|b", "contains \"|\"; Windows players cannot store its files"},
      {"colon", "a:b", "contains \":\"; Windows players cannot store its files"},
      {"double quote", "a\"b", "contains \"\"\"; Windows players cannot store its files"},
  };
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    work.request.Work_Name = test.workName;
    // The expected refusal is assembled from the work name and the case's reason, ending in a
    // period.
    const std::string refusal = "Build refused: the work name \"" + test.workName + "\" " + test.reason + ".";
    // The log holds only the separator and the refusal.
    CHECK(work.build() == Lines{kSeparator, refusal});
    CHECK(work.outcome.ending == BuildOutcome::Ending::Stopped);
    // Refusal comes before any folder or file is created.
    CHECK(isEmptyFolder(work.appDir.path()));
    // The dry run gives the same line.
    const auto plan = planBuild(work.request, DiskFileSystem());
    CHECK(std::get<std::string>(plan) == refusal);
  });
}

// Entries carry their input's time (the arena script takes the map's), or
// SOURCE_DATE_EPOCH when it is set; never the time of the build or of the
// staged copies. Clamped to what the zip format holds.
TEST_CASE("entry times come from the inputs") {
  struct Case {
    const char* name;
    std::optional<std::string> sourceDateEpoch;
    std::string mapTime;
    std::string shotTime;
  };
  // 1700000000 seconds is 19675 days and 80000 seconds, which is 2023-11-14 22:13:20 UTC. An epoch
  // of 0 is raised to 1980-01-01, the earliest time a zip entry holds.
  const Case cases[] = {
      {"file times", std::nullopt, "2021-03-04 05:06:08", "2019-11-30 23:59:58"},
      {"SOURCE_DATE_EPOCH", "1700000000", "2023-11-14 22:13:20", "2023-11-14 22:13:20"},
      {"before 1980", "0", "1980-01-01 00:00:00", "1980-01-01 00:00:00"},
  };
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    setModificationTime(work.mapPath, utc(2021, 3, 4, 5, 6, 8));
    // 23:59:59 is stored as 23:59:58, because an odd second is rounded down.
    setModificationTime(work.shotPath, utc(2019, 11, 30, 23, 59, 59));  // the format counts in steps of two seconds
    {
      // The variable is set only inside this block, so it is unset again before the package is
      // inspected.
      std::optional<ScopedEnvironmentVariable> epoch;
      if (test.sourceDateEpoch) epoch.emplace("SOURCE_DATE_EPOCH", *test.sourceDateEpoch);
      work.build();
    }
    REQUIRE(work.outcome.packaged());

    const std::map<std::string, std::string> expected{{"maps/dm1.bsp", test.mapTime},
                                                      {"gfx/menus/levelshots/dm1.jpg", test.shotTime},
                                                      {"scripts/dm1.arena", test.mapTime}};
    const auto inspected = inspectPackage(work.package());
    if (!inspected) return;
    const nlohmann::json& entries = inspected->at("entries");
    CHECK(entries.size() == 3);
    for (const nlohmann::json& entry : entries) {
      const std::string name = entry.at("name");
      CAPTURE(name);
      CHECK(entry.at("date_time") == expected.at(name));
      // Nothing else that could differ between machines or runs: a plain file's
      // mode whatever the input's, no extra fields (no second time stamp).
      CHECK(entry.at("external_attr") == std::int64_t{0100644} << 16);
      CHECK(entry.at("central_extra_ids").empty());
      CHECK(entry.at("local").at("extra_ids").empty());
    }
  });
}

TEST_CASE("a malformed SOURCE_DATE_EPOCH fails the build") {
  BuildWorkspace work;
  // The lambda runs at once, so the variable is set only for the build.
  const Lines log = [&] {
    const ScopedEnvironmentVariable epoch("SOURCE_DATE_EPOCH", "yesterday");
    return work.build();
  }();
  CHECK(log.back() ==
        "Build failed: SOURCE_DATE_EPOCH is \"yesterday\", not a count of seconds since 1970-01-01 00:00 UTC.");
  // A malformed epoch fails the build before any package is created.
  CHECK_FALSE(existsOnDisk(work.package()));
}

// Asked to stop, the build ends at the next safe point: at a step's start,
// while libzip writes the new archive, or while it is read back. The old
// package stays as it was, every staged file is whole, and no temporary file
// is left.
TEST_CASE("a stop ends the build at a safe point") {
  struct Case {
    const char* name;
    std::string askedAt;  // a log line, or "writing" or "reading back"
  };
  const Case cases[] = {
      {"staging the screenshot", "Building arena file..."},
      {"packing the map", "Packing /maps/dm1.bsp"},
      {"writing the archive", "writing"},
      {"reading it back", "reading back"},
  };
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    makeFolders(work.appDir.filePath("PK3"));
    REQUIRE(writePackage(work.package(), {{"maps/old.bsp", "an earlier map"}}));
    const std::string before = fileBytes(work.package());
    std::stop_source stop;
    HookedLog log;
    // The stop is asked for just after the chosen line is logged, so the build must end at its
    // next safe point.
    log.after = [&] {
      if (log.lines.back() == test.askedAt) stop.request_stop();
    };
    // Writing reports the first half of its step's progress, reading back the second.
    const WorkWatch watch{stop.get_token(), [&](std::uint64_t done, std::uint64_t total) {
                            // Progress from other steps is ignored, and so is the opening report
                            // of 0.
                            if (log.lines.back() != kWritingLine || done == 0) return;
                            // Stops in the first half of the step for "writing" and in the second
                            // half for "reading back". Example: with a total of 100, done 30 gives
                            // 60 < 100, which counts as writing.
                            if ((test.askedAt == "writing") == (2 * done < total)) stop.request_stop();
                          }};
    XZip zip;
    DiskFileSystem disk;
    const Lines lines = work.build(log, zip, disk, watch);

    CHECK(lines.back() == "Build stopped before it was done: dm1.pk3 is left as it was.");
    CHECK(work.outcome.ending == BuildOutcome::Ending::Stopped);
    CHECK(fileBytes(work.package()) == before);
    CHECK(filesBelow(work.appDir.filePath("PK3")) == Lines{"dm1.pk3"});
    // Every file under output must be a staged dm1 file, so no temporary file is left there.
    for (const std::string& staged : filesBelow(work.appDir.filePath("output"))) {
      CHECK_MESSAGE(lastPathComponent(staged).starts_with("dm1."), staged);
    }
    // The arena is staged first, so it exists and is whole in every case.
    CHECK(fileBytes(work.arena()) == work.request.arenaScript);
    // When the stop came while the screenshot was being staged, the map may not exist; if it does,
    // it must be a full copy.
    if (existsOnDisk(work.map())) CHECK(fileBytes(work.map()) == fileBytes(work.mapPath));
  });
}

// Each step's progress runs from its start to its end and never past it.
TEST_CASE("progress reaches the end of each step") {
  // A 12 MiB map, deflated in more than one part, so progress is reported between start and end.
  BuildWorkspace work(mapBytes(12 << 20, 3));  // large enough to be deflated in parts
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  // An empty stop token is never asked to stop; the callback only records each report.
  const WorkWatch watch{{}, [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); }};
  XZip zip;
  DiskFileSystem disk;
  RecordingLog log;
  work.build(log, zip, disk, watch);
  REQUIRE(work.outcome.packaged());
  const auto reported = [&](std::uint64_t done, std::uint64_t total) {
    return std::find(reports.begin(), reports.end(), std::pair(done, total)) != reports.end();
  };
  for (const auto& [done, total] : reports) CHECK_LE(done, total);
  const std::uint64_t mapSize = 12 << 20;
  CHECK(reported(0, mapSize));
  // Either the exact halfway point was reported or there were more than six reports, so some
  // report fell inside a step.
  const bool partDoneMidway = reported(mapSize / 2, mapSize) || reports.size() > 6;
  CHECK(partDoneMidway);
  CHECK(reported(mapSize, mapSize));
  // The last report is the read-back's, with done equal to total.
  CHECK(reports.back().first == reports.back().second);  // the read-back, done
}

TEST_CASE("the dry run lists what the build writes and writes nothing") {
  BuildWorkspace work;
  // std::get throws if the plan came back as a line, which fails the test.
  const auto plan = std::get<BuildPlan>(planBuild(work.request, DiskFileSystem()));
  // The dry run created nothing, not even a folder.
  CHECK(isEmptyFolder(work.appDir.path()));
  const auto asList = [](const std::vector<BuildPlan::File>& files) {
    Lines lines;
    for (const BuildPlan::File& file : files) lines.push_back(file.path + " " + std::to_string(file.bytes));
    return lines;
  };
  // The staged arena's size is the script's length in bytes.
  const std::string arenaSize = std::to_string(work.request.arenaScript.size());
  CHECK(asList(plan.staged) == Lines{work.arena() + " " + arenaSize, work.shot() + " " + sizeOf(work.shotPath),
                                     work.map() + " " + sizeOf(work.mapPath)});
  CHECK(asList(plan.entries) == Lines{"maps/dm1.bsp " + sizeOf(work.mapPath),
                                      "gfx/menus/levelshots/dm1.jpg " + sizeOf(work.shotPath),
                                      "scripts/dm1.arena " + arenaSize});
  CHECK(plan.package == work.package());

  // The plan stops where the build would, with the build's own line.
  work.build();
  // After a real build, the plan stops at the staged arena just as a build without replace would.
  CHECK(std::get<std::string>(planBuild(work.request, DiskFileSystem())) ==
        "Found duplicate: " + systemPath("/output/dm1.arena"));
  work.request.deleteDuplicates = true;
  removeFile(work.mapPath);
  // With replace on, the plan gets past the duplicates and meets the removed map, giving the
  // build's own failure line.
  CHECK(std::get<std::string>(planBuild(work.request, DiskFileSystem())) ==
        "Build failed: could not read \"" + work.mapPath + "\": No such file or directory.");
}
