// cratewright-pack: the window's "Make PK3" for scripts and build servers.
#include <iostream>

#include "PackCommand.h"
#include "PackOptions.h"
#include "cmdline/Console.h"
#include "cmdline/Interruption.h"
#include "cmdline/ToolMain.h"
#include "io/DiskFileSystem.h"

int main(int argc, char* argv[]) {
  // A reader that goes away (`| head -1`) must not kill a build halfway,
  // leaving its lock and staged files: the write fails instead, and is told.
  // Ctrl+C stops it at its next safe point.
  DiskFileSystem files;
  return toolMain(
      Tool<PackOptions>{.program = "cratewright-pack",
                        .parse = [&files](int count, char* values[]) { return parsePackOptions(count, values, files); },
                        .usage = packUsage,
                        .run =
                            [&files](const PackOptions& options, std::ostream& out) {
                              const InterruptionStop interruption;
                              const int status = runPackCommand(options, files, out, std::cerr,
                                                                standardErrorIsTerminal(), interruption.token());
                              return interruption.exitStatus().value_or(status);
                            }},
      argc, argv);
}
