// A build is all or nothing: whatever fails, the package and every staged file
// are the old version or the new one, and nothing is left behind.
#include <doctest/doctest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "io/BuildLock.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "package/BuildPaths.h"
#include "support/BuildWorkspace.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/OtherZipReaders.h"
#include "support/PackageEntries.h"
#include "support/ProcessLimits.h"
#include "support/RunProgram.h"
#include "support/SparseFile.h"

namespace {

// Seeds a Mersenne Twister, so one seed gives the same bytes on every run. Each byte keeps the low
// 8 bits of one 32-bit draw. Distinct seeds give the old and new inputs distinct contents, and the
// old-or-new checks need that to tell the versions apart.
std::string randomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// The program folder's files with their bytes; a build's lock file, held,
// by its name alone (Windows lets no one read a locked file).
Files filesUnder(const std::string& folder, const std::string& heldLock = {}) {
  // Snapshots every file below the folder as its relative name and its contents. The held lock is
  // stored with empty contents, so two snapshots taken while it is held still compare, by its name
  // alone.
  Files files;
  for (const std::string& file : filesBelow(folder)) {
    const std::string path = joinedPath(folder, file);
    files.emplace(file, path == heldLock ? "" : fileBytes(path));
  }
  return files;
}

// Keeps only the names, in the container's own order. Comparing two snapshots this way asks
// whether the same files exist, whatever they hold.
std::vector<std::string> namesOf(const Files& files) {
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  return names;
}

// A workspace built once with old inputs, then given new ones to build over them.
struct OldAndNew {
  // The old map and shot are 6000 and 2000 bytes from seeds 1 and 2. After the first build and
  // snapshot, they are rewritten as 5000 and 2500 bytes from seeds 3 and 4, and the arena text
  // changes, so each new version differs from its old one in size as well as in bytes.
  OldAndNew() : work(randomBytes(6000, 1), randomBytes(2000, 2)) {
    work.request.deleteDuplicates = true;
    work.build();
    old = filesUnder(work.appDir.path());
    writeFile(work.mapPath, randomBytes(5000, 3));
    writeFile(work.shotPath, randomBytes(2500, 4));
    work.request.arenaScript = "{\r\nmap \"dm1\"\r\nlongname \"new\"\r\n}";
  }

  // Removing the whole tree before rewriting the snapshot clears whatever an earlier failed build
  // left, so each attempt starts from the same old files.
  void restoreOld() {
    removeTree(work.appDir.path());
    writeTree(work.appDir.path(), old);
  }

  // Every file is its old or its new version, and no other file is there.
  void checkOldOrNew(const std::string& fault) const {
    // Labels every failing check below with the change or limit that was made to fail.
    CAPTURE(fault);
    Files now = filesUnder(work.appDir.path());
    // No file may appear or vanish: a temporary left behind, or a staged file removed, changes the
    // list of names.
    CHECK(namesOf(now) == namesOf(old));
    // What each staged file holds after a complete new build, read from the rewritten inputs and
    // from the request's script.
    const Files fresh{{"output/maps/dm1.bsp", fileBytes(work.mapPath)},
                      {"output/gfx/menus/levelshots/dm1.jpg", fileBytes(work.shotPath)},
                      {"output/scripts/dm1.arena", work.request.arenaScript}};
    // Each staged file is judged alone: one may be new while another is still old, but none may
    // hold any third content.
    for (const auto& [name, bytes] : fresh) {
      CHECK_MESSAGE((now[name] == old.at(name) || now[name] == bytes), name);
    }
    // A changed package must be wholly the new one. All three entries are compared with the new
    // inputs, so a package with the new map and the old levelshot fails here.
    if (now["PK3/dm1.pk3"] != old.at("PK3/dm1.pk3")) {
      const PackageEntries package = readPackage(work.package());
      CHECK(package.at("maps/dm1.bsp") == fileBytes(work.mapPath));
      CHECK(package.at("gfx/menus/levelshots/dm1.jpg") == fileBytes(work.shotPath));
      CHECK(package.at("scripts/dm1.arena") == fresh.at("output/scripts/dm1.arena"));
    }
  }

  BuildWorkspace work;
  Files old;
};

// The real file system, failing its n-th change the way a full disk would.
class FailingFileSystem : public DiskFileSystem {
 public:
  // failAt counts from one: with 3, the first two counted calls pass through and the third throws.
  explicit FailingFileSystem(int failAt) : failAt_(failAt) {}
  // Only writes, copies and folder creation are counted and can fail; every other call goes
  // straight to the disk file system.
  void writeAll(const std::string& path, std::string_view bytes) override {
    count(path);
    DiskFileSystem::writeAll(path, bytes);
  }
  void copyFile(const std::string& source, const std::string& target) override {
    count(target);
    DiskFileSystem::copyFile(source, target);
  }
  void makeFolders(const std::string& path) override {
    count(path);
    DiskFileSystem::makeFolders(path);
  }

 private:
  void count(const std::string& path) {
    // The throw comes before the delegated call, so the failing change never starts. The error
    // carries ENOSPC, whose system text the test expects at the end of the log.
    if (++calls_ == failAt_) throw FileError("could not write", path, systemReason(ENOSPC));
  }
  int failAt_;
  int calls_ = 0;
};

// Runs the build in a child process whose files cannot grow past `limit` bytes.
BuildOutcome::Ending buildWithFileSizeLimit(BuildWorkspace& work, std::uint64_t limit) {
  // The build runs in a child process under the limit and reports its ending as the exit status.
  // Any negative status is taken as Failed; other values are cast back to the ending.
  const int status = exitStatusWithFileSizeLimit(limit, [&] {
    work.build();
    return static_cast<int>(work.outcome.ending);
  });
  return status < 0 ? BuildOutcome::Ending::Failed : static_cast<BuildOutcome::Ending>(status);
}

// A call of the pack program with the given arguments, for runProgram or for wrapping in a limit.
ProgramCall packCall(const std::vector<std::string>& arguments) {
  return {.program = PACK_PROGRAM, .arguments = arguments};
}

}  // namespace

TEST_CASE("every failed change leaves the old files or the new ones") {
  // Fails the first change, then the second, and so on. A build that still packages means failAt
  // is past its last change, which ends the loop, so each change of one build gets its own
  // attempt.
  OldAndNew state;
  int failAt = 1;
  for (;; ++failAt) {
    state.restoreOld();
    FailingFileSystem files(failAt);
    // The failing file system is handed to the build, so only its counted changes can fail.
    const Lines log = state.work.build(nullptr, &files);
    const std::string fault = "change " + std::to_string(failAt);
    if (state.work.outcome.packaged()) break;
    CHECK_MESSAGE(log.back().ends_with(": No space left on device."), fault << ": " << log.back());
    state.checkOldOrNew(fault);
  }
  // More than five attempts means at least five separate changes were each made to fail before a
  // build got through.
  CHECK(failAt > 5);  // every folder and file change of the build was tried
}

TEST_CASE("a disk full at any byte leaves the old files or the new ones" * doctest::skip(!canLimitFileSizes())) {
  OldAndNew state;
  // The old package's size plus 2000 bytes, so the highest limits let the new build finish.
  // Between 0 and there, steps of 173 bytes put the limit at many different points in the files
  // being written.
  const std::uint64_t largest = fileSize(state.work.package()) + 2000;
  int failures = 0;
  for (std::uint64_t limit = 0; limit <= largest; limit += 173) {
    state.restoreOld();
    const BuildOutcome::Ending ending = buildWithFileSizeLimit(state.work, limit);
    const std::string fault = "limit " + std::to_string(limit);
    // Running out of room must end in Failed or in a finished package, never in Stopped, the
    // ending of a build refused before it changes anything.
    CHECK_MESSAGE(ending != BuildOutcome::Ending::Stopped, fault);
    if (ending == BuildOutcome::Ending::Failed) ++failures;
    state.checkOldOrNew(fault);
  }
  // Enough limits must actually end the build part-way, or the old-or-new checks would have tested
  // little.
  CHECK(failures > 10);
}

TEST_CASE("an input too large for the game is refused before staging") {
  BuildWorkspace work;
  // 5 << 30 is 5368709120 bytes, the figure the refusal names. The sparse file takes no disk
  // space.
  resizeSparse(work.mapPath, std::uint64_t{5} << 30);
  const Lines log = work.build();
  CHECK(log.back() ==
        "Build refused: \"" + work.mapPath + "\" is 5368709120 bytes; the game cannot read packages of 4 GiB or more.");
  CHECK(work.outcome.ending == BuildOutcome::Ending::Stopped);
  CHECK(isEmptyFolder(work.appDir.path()));
}

// Custom files found by discovery count toward the package's size as the staged ones do.
TEST_CASE("extra entries count toward the package's size") {
  // 3 GiB of texture and 2 GiB of map are each under 4 GiB. Only their sum of 5 GiB passes the
  // limit, so the refusal shows that the extra entry was counted.
  BuildWorkspace work;
  const std::string texture = work.inputs.filePath("huge.tga");
  resizeSparse(texture, std::uint64_t{3} << 30);
  resizeSparse(work.mapPath, std::uint64_t{2} << 30);
  work.request.extras = {{texture, "textures/mymap/huge.tga"}};
  const Lines log = work.build();
  CHECK_MESSAGE(log.back().starts_with("Build refused: the inputs come to "), log.back());
  CHECK(isEmptyFolder(work.appDir.path()));
}

TEST_CASE("the leftovers of a killed build are removed by the next") {
  BuildWorkspace work;
  // Temporary names of this package's files: a dot, the file's name, the marker and a suffix, and
  // one with a second suffix. The build must remove all of them.
  const Lines leftovers{"output/maps/.dm1.bsp.cratewright-Ab12Cd", "output/scripts/.dm1.arena.cratewright-Zz9Yy8",
                        "PK3/.dm1.pk3.cratewright-Qw3rTy", "PK3/.dm1.pk3.cratewright-Qw3rTy.Zx9Yv8"};
  // Names that only look alike: another package's stem, a longer map name, no leading dot, or a
  // suffix of another shape. The build must leave each one as it is.
  const Lines strangers{"PK3/dm1.pk3.backup", "PK3/.dm2.pk3.cratewright-Qw3rTy", "output/maps/.dm10.bsp.cratewright-1",
                        "output/scripts/.dm1.arena.cratewright-notes"};
  for (const Lines& files : {leftovers, strangers}) {
    for (const std::string& file : files) writeTree(work.appDir.path(), {{file, "left behind"}});
  }
  CHECK(work.build().back() == "dm1.pk3 Done.");
  // After the build, only the strangers and the four real outputs remain. The list is sorted so
  // that it can be compared with filesBelow's list.
  Lines expected = strangers;
  expected.insert(expected.end(), {"PK3/dm1.pk3", "output/gfx/menus/levelshots/dm1.jpg", "output/maps/dm1.bsp",
                                   "output/scripts/dm1.arena"});
  std::sort(expected.begin(), expected.end());
  CHECK(filesBelow(work.appDir.path()) == expected);
}

TEST_CASE("a second build of the package stops and touches nothing") {
  BuildWorkspace work;
  work.build();
  const Lines builtFiles = filesBelow(work.appDir.path());
  // Asking the stopped build to delete duplicates gives it something to change; the snapshot below
  // must still match.
  work.request.deleteDuplicates = true;
  {
    const std::string lock = buildLockPath(work.request.App_Dir, "dm1");
    // A zero wait takes the lock now or not at all. REQUIRE ends the test if it could not be
    // taken.
    const auto other = BuildLock::take(lock, std::chrono::milliseconds(0));
    REQUIRE(other);
    const Files before = filesUnder(work.appDir.path(), lock);
    CHECK(work.build().back() == "Build stopped: another build of dm1.pk3 is running; try again when it has finished.");
    CHECK(work.outcome.ending == BuildOutcome::Ending::Stopped);
    CHECK(filesUnder(work.appDir.path(), lock) == before);
  }
  // Once the scope ends, the lock is released and the build goes ahead; no lock file stays behind.
  CHECK(work.build().back() == "dm1.pk3 Done.");
  CHECK(filesBelow(work.appDir.path()) == builtFiles);  // the lock went with its build
}

TEST_CASE("builds racing for one package never mix it") {
  BuildWorkspace work;
  // Each build packs its own map and description, so a mixed package shows.
  std::vector<std::string> maps;
  std::vector<std::future<ProgramRun>> builds;
  // Six builds of the same package run at once as separate processes. Each has its own map folder
  // and the description "run N"; odd runs pass 9 to -l and even runs pass 1.
  for (int run = 0; run < 6; ++run) {
    const std::string folder = work.inputs.filePath("run" + std::to_string(run));
    // Each map is 3 MiB of bytes seeded by 100 plus the run number, so no two runs' maps are
    // alike.
    maps.push_back(mapUsing({"textures/base/wall"}) + mapBytes(3 << 20, 100 + static_cast<std::uint32_t>(run)));
    writeTree(folder, {{"dm1.bsp", maps.back()}});
    const ProgramCall call = packCall({"-q", "-r", "-C", work.appDir.path(), "-d", "run " + std::to_string(run), "-l",
                                       run % 2 ? "9" : "1", folder + "/dm1.bsp", work.shotPath});
    // launch::async starts each runProgram on its own thread at once, so the processes overlap.
    builds.push_back(std::async(std::launch::async, runProgram, call));
  }
  for (std::future<ProgramRun>& build : builds) {
    const ProgramRun run = build.get();
    // A run either finishes or is turned away by another run's lock; no other failure is accepted.
    CHECK_MESSAGE((run.status == 0 || run.err.starts_with("Build stopped: another build of dm1.pk3 is running")),
                  run.err);
  }
  const PackageEntries entries = readPackage(work.package());
  CHECK(entries.size() == 3);
  // The winning run is found by the exact bytes of the packed map, and its index is its run
  // number. For example, index 3 gives the description longname "run 3".
  const auto winner = std::find(maps.begin(), maps.end(), entries.at("maps/dm1.bsp"));
  REQUIRE(winner != maps.end());
  const std::string description = "longname \"run " + std::to_string(winner - maps.begin()) + "\"";
  CHECK(entries.at("scripts/dm1.arena").find(description) != std::string::npos);
  // The staged map and arena must come from the same run as the package, so the package and the
  // staging are never mixed across runs.
  CHECK(fileBytes(work.map()) == *winner);
  CHECK(fileBytes(work.arena()).find(description) != std::string::npos);
}

TEST_CASE("maps are built within a fixed address space" * doctest::skip(!canLimitAddressSpace())) {
  struct Case {
    const char* name;
    int mapMiB;
    int status;
    std::string failure;
  };
  // Past the size held whole, the map is streamed and fits any limit; below it,
  // a limit too tight to hold it fails the build with one line.
  const Case cases[] = {
      {"streamed", 300, 0, ""},
      {"held whole", 200, 1, "not enough memory"},
  };
  // Each case runs in a fresh workspace under 150 MiB (150 << 20) of address space. A 300 MiB map
  // (314572800 bytes) must succeed by streaming; a 200 MiB one must fail.
  forEachCase(cases, [](const Case& test) {
    BuildWorkspace work;
    const std::uint64_t mapSize = std::uint64_t(test.mapMiB) << 20;
    // A readable start of a map, then grown sparse to the full size.
    writeFile(work.mapPath, mapUsing({"textures/base/wall"}));
    resizeSparse(work.mapPath, mapSize);
    const ProgramRun build = runProgram(
        withAddressSpaceLimit(packCall({"-q", "-C", work.appDir.path(), work.mapPath, work.shotPath}), 150 << 20));
    REQUIRE(build.status == test.status);
    if (test.status != 0) {
      // The failure must be a single line that starts with "Build failed: " and names the reason.
      CHECK_MESSAGE((build.err.starts_with("Build failed: ") && build.err.find(test.failure) != std::string::npos &&
                     std::count(build.err.begin(), build.err.end(), '\n') == 1),
                    build.err);
      return;
    }
    CHECK(build.err == "");
    // The inspection may give nothing, and then only the status and the empty error are checked.
    // Otherwise no entry may be bad, and the map's stored size must be the full mapSize.
    if (const auto inspected = inspectPackage(work.package())) {
      CHECK(inspected->at("first_bad_entry").is_null());
      for (const nlohmann::json& entry : inspected->at("entries")) {
        if (entry.at("name") == "maps/dm1.bsp") CHECK(entry.at("size") == mapSize);
      }
    }
  });
}
