#include "cmdline/CommandLine.h"

#include <getopt.h>
#include <unistd.h>

#include <cstring>
#include <iostream>

#include "KeptFailureOutput.h"
#include "cmdline/Console.h"
#include "cmdline/PrintLine.h"
#include "resources/Version.h"

void startOptions() {
  optind = 0;  // start afresh (and let GNU getopt reinitialise) on every call
  opterr = 0;  // we word the complaints ourselves, under the program's own name
}

std::string refusedOption(int code, char* argv[]) {
  const std::string given = argv[optind - 1];
  // BSD's getopt_long, which MinGW's C library has, returns ':' for a value
  // given to a long option that takes none too.
  const bool valueGiven = given.starts_with("--") && given.find('=') != std::string::npos;
  if (code == ':' && !valueGiven) return "option '" + given + "' requires an argument";
  if (!given.starts_with("--")) return "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
  // A known long option given a value it does not take.
  if (optopt != 0) return "option '" + given.substr(0, given.find('=')) + "' doesn't allow an argument";
  return "unrecognized option '" + given + "'";
}

int usageFailure(std::string_view program, std::string_view problem, std::ostream& err) {
  printLine(err, std::string(program) + ": " + std::string(problem));
  err << "Try '" << program << " --help' for more information.\n";
  return 2;
}

std::string versionLine(std::string_view program) {
  return std::string(program) + " (Cratewright) " + kVersionText;
}

int runWithOutput(std::string_view program, const std::function<int(std::ostream& out)>& body) {
  prepareConsole();
  KeptFailureOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  int status = body(out);
  out.flush();
  if (output.failure() != 0) {
    std::cerr << program << ": could not write to standard output: " << std::strerror(output.failure()) << '\n';
    status = 1;
  }
  return status;
}
