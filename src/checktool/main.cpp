// cratewright-check: reads map packages as the game will, before players do.
#include <iostream>

#include "CheckCommand.h"
#include "CheckOptions.h"
#include "cmdline/Console.h"
#include "cmdline/ToolMain.h"

int main(int argc, char* argv[]) {
  return toolMain(Tool<CheckOptions>{.program = "cratewright-check",
                                     .parse = parseCheckOptions,
                                     .usage = checkUsage,
                                     .run =
                                         [](const CheckOptions& options, std::ostream& out) {
                                           // The runner passes std::cerr and whether it is a
                                           // terminal, so progress is drawn only on a terminal.
                                           return runCheckCommand(options, out, std::cerr, standardErrorIsTerminal());
                                         }},
                  argc, argv);
}
