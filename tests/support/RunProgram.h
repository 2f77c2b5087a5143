#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// What to run, as a script would run it: a process of its own. The defaults
// let a call name only what it needs.
struct ProgramCall {
  std::string program = {};  // a path, or a name the system looks up in PATH
  std::vector<std::string> arguments = {};
  std::string workingFolder = {};                       // empty: the test's own
  std::map<std::string, std::string> environment = {};  // set over the test's own
  std::optional<std::string> input = {};                // standard input; none: an empty one
};

struct ProgramRun {
  int status = -1;  // the exit code; -1 when the program ended another way (a crash, a signal)
  std::string out;
  std::string err;
};

// The program, and the folder it was to run in, for a message about the call.
std::string describedCall(const ProgramCall& call);

// Runs the program to its end, taking its output as it comes. Throws, naming
// the program and the system's reason, when it cannot be started. Threads may
// run programs side by side: each child holds only its own pipes.
ProgramRun runProgram(const ProgramCall& call);
