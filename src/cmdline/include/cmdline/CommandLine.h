#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// What the command-line tools share: GNU's conventions for options, usage
// failures and the version line.

// Makes the next getopt_long call start afresh and leave the complaints to us.
void startOptions();

// The complaint for the option getopt_long has just refused (it returned ':'
// or '?'), worded as GNU's own tools word it.
std::string refusedOption(int code, char* argv[]);

// "<program>: <problem>" and the hint to try --help, on `err`; returns 2, the
// exit status of a command line that cannot be run.
int usageFailure(std::string_view program, std::string_view problem, std::ostream& err);

// e.g. "cratewright-check (Cratewright) 1.00"
std::string versionLine(std::string_view program);

// Runs `body` with standard output on a stream whose failed writes (a closed
// pipe, a full disk) are kept instead of killing the program; the first is
// told once on standard error after `body`, and makes the status 1.
int runWithOutput(std::string_view program, const std::function<int(std::ostream& out)>& body);
