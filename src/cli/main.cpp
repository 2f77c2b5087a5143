// cratewright-pack: the window's "Make PK3" for scripts and build servers.
#include <iostream>
#include <variant>

#include "PackCommand.h"
#include "PackOptions.h"
#include "io/DiskFileSystem.h"
#include "resources/Version.h"

int main(int argc, char* argv[]) {
  const char* program = "cratewright-pack";
  const auto parsed = parsePackOptions(argc, argv);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    std::cerr << program << ": " << usage->problem << '\n';
    std::cerr << "Try '" << program << " --help' for more information.\n";
    return 2;
  }
  if (const auto* info = std::get_if<InfoRequest>(&parsed)) {
    std::cout << (*info == InfoRequest::Help ? packUsage(program)
                                             : std::string(program) + " (Cratewright) " + kVersionText + '\n');
    return 0;
  }
  DiskFileSystem files;
  return runPackCommand(std::get<PackOptions>(parsed), files, std::cout, std::cerr);
}
