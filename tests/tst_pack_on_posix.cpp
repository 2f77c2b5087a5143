// cratewright-pack where only POSIX systems meet it: a terminal, a signal, a
// pipe closed under it.
#include <doctest/doctest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/PackInputs.h"
#include "support/PackProgram.h"
#include "support/PackageEntries.h"
#include "support/SampleFiles.h"
#include "support/TemporaryFolder.h"

namespace {

using Lines = std::vector<std::string>;

// cratewright-pack started with its standard output a pipe, its standard
// error a file, and SIGPIPE as a fresh shell leaves it.
class PackProcess {
 public:
  PackProcess(const std::vector<std::string>& arguments, const std::string& errFile, bool closeOutput) {
    int output[2];
    REQUIRE(::pipe(output) == 0);
    if (closeOutput) ::close(output[0]);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    REQUIRE(err >= 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    if (!closeOutput) posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> words{PACK_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&child_, PACK_PROGRAM, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    ::close(err);
    output_ = closeOutput ? -1 : output[0];
    REQUIRE(spawned == 0);
  }
  ~PackProcess() {
    if (output_ >= 0) ::close(output_);
    if (child_ != 0) wait();
  }
  PackProcess(const PackProcess&) = delete;
  PackProcess& operator=(const PackProcess&) = delete;

  // Reads standard output until it holds the text, or it ends.
  std::string readUntil(const std::string& text) {
    std::string out;
    char buffer[4096];
    while (out.find(text) == std::string::npos) {
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, 60000) <= 0) break;
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
  }
  void signal(int number) const { ::kill(child_, number); }
  // The exit status; -1 when a signal ended it.
  int wait() {
    int status = 0;
    const pid_t ended = ::waitpid(child_, &status, 0);
    child_ = 0;
    if (ended <= 0) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_ = 0;
  int output_ = -1;
};

const Lines kStagedAndPacked{"PK3/dm1.pk3", "output/gfx/menus/levelshots/dm1.jpg", "output/maps/dm1.bsp",
                             "output/scripts/dm1.arena"};

}  // namespace

// On a terminal, standard error shows the running step's progress; never
// with -q, and the log on standard output stays as it is.
TEST_CASE("progress shows on a terminal only") {
  struct Case {
    const char* name;
    std::string quiet;
  };
  const Case cases[] = {{"log", ""}, {"quiet", "-q"}};
  forEachCase(cases, [](const Case& test) {
    const PackInputs inputs;
    const TemporaryFolder out;
    // script(1) gives the program a terminal; its standard output goes to a file.
    const std::string command =
        "'" + std::string(PACK_PROGRAM) + "' " + test.quiet + " '" + inputs.map + "' '" + inputs.shot + "' > log.txt";
    const ProgramRun terminal =
        runProgram({.program = "script", .arguments = {"-qec", command, "/dev/null"}, .workingFolder = out.path()});
    CHECK(terminal.status == 0);
    CHECK((terminal.out.find("Packing /maps/dm1.bsp 100%") != std::string::npos) == test.quiet.empty());
    CHECK(fileBytes(out.filePath("log.txt")).find('%') == std::string::npos);
  });
}

// Interrupted, cratewright-pack stops the build at its next safe point: the
// old package stays as it was, no temporary file is left, the line that says
// so goes to standard error, and the exit status is the interruption's. How
// long that takes is the benchmark's to measure.
TEST_CASE("an interruption stops the build") {
  struct Case {
    const char* name;
    int signal;
  };
  const Case cases[] = {{"Ctrl+C", SIGINT}, {"SIGTERM", SIGTERM}};
  forEachCase(cases, [](const Case& test) {
    const PackInputs inputs;
    // Large enough to take seconds at CMP9.
    writeFile(inputs.map, mapBytes(24 << 20, 5));
    const TemporaryFolder out;
    makeFolders(out.filePath("PK3"));
    REQUIRE(writePackage(out.filePath("PK3/dm1.pk3"), {{"maps/old.bsp", "an earlier map"}}));
    const std::string before = fileBytes(out.filePath("PK3/dm1.pk3"));
    const TemporaryFolder errFolder;
    const std::string err = errFolder.filePath("err.txt");

    PackProcess pack({"-C", out.path(), "-l", "9", inputs.map, inputs.shot}, err, false);
    const std::string log = pack.readUntil("Packing /maps/dm1.bsp\n");
    REQUIRE_MESSAGE(log.find("Packing /maps/dm1.bsp\n") != std::string::npos, log);
    pack.signal(test.signal);
    CHECK(pack.wait() == 128 + test.signal);
    CHECK(fileBytes(err) == "Build stopped before it was done: dm1.pk3 is left as it was.\n");
    CHECK(fileBytes(out.filePath("PK3/dm1.pk3")) == before);
    CHECK(filesBelow(out.path()) == kStagedAndPacked);
  });
}

TEST_CASE("a closed pipe fails the command but not the build") {
  const PackInputs inputs;
  const TemporaryFolder out;
  const TemporaryFolder errFolder;
  const std::string err = errFolder.filePath("err.txt");
  CHECK(PackProcess({"-C", out.path(), inputs.map, inputs.shot}, err, true).wait() == 1);
  CHECK(fileBytes(err) == "cratewright-pack: could not write to standard output: Broken pipe\n");
  // The build went on to its end: no lock or temporary file is left to block the next one.
  CHECK(filesBelow(out.path()) == kStagedAndPacked);
  CHECK(readPackage(out.filePath("PK3/dm1.pk3")).size() == 3);
  CHECK(pack({"-C", out.path(), "-r", "-q", inputs.map, inputs.shot}, out.path()).status == 0);

  // Help goes the same way.
  CHECK(PackProcess({"-C", out.path(), "--help"}, err, true).wait() == 1);
  CHECK(fileBytes(err) == "cratewright-pack: could not write to standard output: Broken pipe\n");
}
