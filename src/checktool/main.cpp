// cratewright-check: reads map packages as the game will, before players do.
#include <iostream>
#include <variant>

#include "CheckCommand.h"
#include "CheckOptions.h"
#include "cmdline/CommandLine.h"
#include "cmdline/Console.h"
#include "io/OpenFileLimit.h"
#include "io/TimeZoneLookup.h"

int main(int argc, char* argv[]) {
  ProgramArguments arguments(argc, argv);
  const char* program = "cratewright-check";
  lookUpTimeZoneOnce();
  raiseOpenFileLimit();
  return runWithOutput(program, [&](std::ostream& out) {
    const auto parsed = parseCheckOptions(arguments.count(), arguments.values());
    if (const auto* usage = std::get_if<CheckUsageError>(&parsed)) {
      return usageFailure(program, usage->problem, std::cerr);
    }
    if (const auto* info = std::get_if<CheckInfo>(&parsed)) {
      out << (*info == CheckInfo::Help ? checkUsage(program) : versionLine(program) + '\n');
      return 0;
    }
    return runCheckCommand(std::get<CheckOptions>(parsed), out, std::cerr);
  });
}
