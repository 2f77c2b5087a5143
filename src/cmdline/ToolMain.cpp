/*
 * Readies the process and runs a tool's body on the kept-failure output, or answers a command line
 * that is not a run. A start failure goes to standard error with status 1, and a usage error goes
 * through usageFailure.
 */
#include "cmdline/ToolMain.h"

#include <iostream>

#include "cmdline/CommandLine.h"
#include "cmdline/Console.h"
#include "cmdline/PrintLine.h"
#include "io/OpenFileLimit.h"
#include "io/TimeZoneLookup.h"

int runToolProcess(std::string_view program, int argc, char* argv[],
                   const std::function<int(int count, char* values[], std::ostream& out)>& body) {
  ProgramArguments arguments(argc, argv);
  lookUpTimeZoneOnce();
  raiseOpenFileLimit();
  return runWithOutput(program, [&](std::ostream& out) { return body(arguments.count(), arguments.values(), out); });
}

int answerWithoutRun(std::string_view program, const CommandLineAnswer& answer,
                     const std::function<std::string(std::string_view program)>& usage, std::ostream& out) {
  if (const auto* failure = std::get_if<StartFailure>(&answer)) {
    printLine(std::cerr, std::string(program) + ": " + failure->problem);
    return 1;
  }
  if (const auto* wrong = std::get_if<UsageError>(&answer)) return usageFailure(program, wrong->problem, std::cerr);
  // Only InfoRequest is left by now: help prints usage's text as it is, and version adds its own
  // newline.
  out << (std::get<InfoRequest>(answer) == InfoRequest::Help ? usage(program) : versionLine(program) + '\n');
  return 0;
}
