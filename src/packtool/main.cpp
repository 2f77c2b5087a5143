// cratewright-pack: the window's "Make PK3" for scripts and build servers.
#include <iostream>
#include <variant>

#include "PackCommand.h"
#include "PackOptions.h"
#include "cmdline/CommandLine.h"
#include "cmdline/Console.h"
#include "io/DiskFileSystem.h"
#include "io/OpenFileLimit.h"
#include "io/TimeZoneLookup.h"

int main(int argc, char* argv[]) {
  ProgramArguments arguments(argc, argv);
  const char* program = "cratewright-pack";
  lookUpTimeZoneOnce();
  raiseOpenFileLimit();
  // A reader that goes away (`| head -1`) must not kill a build halfway,
  // leaving its lock and staged files: the write fails instead, and is told.
  return runWithOutput(program, [&](std::ostream& out) {
    DiskFileSystem files;
    const auto parsed = parsePackOptions(arguments.count(), arguments.values(), files);
    if (const auto* project = std::get_if<ProjectError>(&parsed)) {
      std::cerr << program << ": " << project->problem << '\n';
      return 1;
    }
    if (const auto* usage = std::get_if<UsageError>(&parsed)) return usageFailure(program, usage->problem, std::cerr);
    if (const auto* info = std::get_if<InfoRequest>(&parsed)) {
      out << (*info == InfoRequest::Help ? packUsage(program) : versionLine(program) + '\n');
      return 0;
    }
    return runPackCommand(std::get<PackOptions>(parsed), files, out, std::cerr, standardErrorIsTerminal());
  });
}
