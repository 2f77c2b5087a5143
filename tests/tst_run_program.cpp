// Running a program from a test: what it is given reaches it whole, and what
// it writes comes back whole, whatever the pipes hold.
#include <doctest/doctest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/DiskFiles.h"
#include "support/EnvironmentVariable.h"
#include "support/RunProgram.h"
#include "support/TemporaryFolder.h"

namespace {

ProgramRun standIn(std::vector<std::string> arguments, ProgramCall call = {}) {
  call.program = STAND_IN_PROGRAM;
  call.arguments = std::move(arguments);
  return runProgram(call);
}

}  // namespace

// The quoting Windows needs: each argument comes back as it went, spaces,
// quotes and backslashes in any order.
TEST_CASE("arguments come through as they were given") {
  const std::vector<std::string> arguments{
      "plain",
      "two words",
      "",
      "a \"quoted\" word",
      "trailing\\",
      "\\\\server\\share",
      "ends in \\\\",
      "back\\\\\"slashes",
      "\ttab",
      "\"",
      "\\\"",
  };
  std::vector<std::string> call{"arguments"};
  call.insert(call.end(), arguments.begin(), arguments.end());
  std::string expected;
  for (const std::string& argument : arguments) expected += argument + '\0';
  const ProgramRun run = standIn(call);
  CHECK(run.status == 0);
  CHECK(run.out == expected);
  CHECK(run.err.empty());
}

TEST_CASE("the program gets the test's environment, with the call's variables over it") {
  const ScopedEnvironmentVariable own("CRATEWRIGHT_STAND_IN", "the test's");
  CHECK(standIn({"variable", "CRATEWRIGHT_STAND_IN"}).out == "the test's");
  CHECK(standIn({"variable", "CRATEWRIGHT_STAND_IN"}, {.environment = {{"CRATEWRIGHT_STAND_IN", "the call's"}}}).out ==
        "the call's");
  CHECK(standIn({"variable", "CRATEWRIGHT_OTHER"}, {.environment = {{"CRATEWRIGHT_OTHER", "new"}}}).out == "new");
}

TEST_CASE("the program runs in the working folder it is given") {
  const TemporaryFolder folder;
  CHECK(standIn({"create", "here"}, {.workingFolder = folder.path()}).status == 0);
  CHECK(existsOnDisk(folder.filePath("here")));
}

TEST_CASE("input and output far past what a pipe holds do not stall") {
  std::string input;
  while (input.size() < (1 << 20)) input += "letters, and no line break for a system to change ";
  const ProgramRun copied = standIn({"copy"}, {.input = input});
  CHECK(copied.status == 0);
  CHECK((copied.out == input));

  const ProgramRun flooded = standIn({"flood", std::to_string(1 << 20)});
  CHECK(flooded.status == 0);
  CHECK(flooded.out.size() == 1 << 20);
  CHECK(flooded.err.size() == 1 << 20);
}

// A program that stops reading must not take the test down with it.
TEST_CASE("input the program never reads is left") {
  CHECK(standIn({"exit", "0"}, {.input = std::string(1 << 20, 'x')}).status == 0);
  CHECK(standIn({"copy"}).out.empty());  // no input: an empty one, never the test's own
}

TEST_CASE("the exit status, and a crash") {
  CHECK(standIn({"exit", "3"}).status == 3);
  CHECK(standIn({"crash"}).status == -1);
}

TEST_CASE("a program that is not there is named") {
  try {
    runProgram({.program = "cratewright-no-such-program"});
    FAIL("it ran");
  } catch (const std::exception& error) {
    CHECK(std::string(error.what()).find("cratewright-no-such-program") != std::string::npos);
  }
}
