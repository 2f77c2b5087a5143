// cratewright-pack: the window's "Make PK3" for scripts and build servers.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <variant>

#include "KeptFailureOutput.h"
#include "PackCommand.h"
#include "PackOptions.h"
#include "io/DiskFileSystem.h"
#include "resources/Version.h"

namespace {

int run(int argc, char* argv[], std::ostream& out) {
  const char* program = "cratewright-pack";
  const auto parsed = parsePackOptions(argc, argv);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    std::cerr << program << ": " << usage->problem << '\n';
    std::cerr << "Try '" << program << " --help' for more information.\n";
    return 2;
  }
  if (const auto* info = std::get_if<InfoRequest>(&parsed)) {
    out << (*info == InfoRequest::Help ? packUsage(program)
                                       : std::string(program) + " (Cratewright) " + kVersionText + '\n');
    return 0;
  }
  DiskFileSystem files;
  return runPackCommand(std::get<PackOptions>(parsed), files, out, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A reader that goes away (`| head -1`) must not kill a build halfway,
  // leaving its lock and staged files: the write fails instead, and is told.
  std::signal(SIGPIPE, SIG_IGN);
  KeptFailureOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  int status = run(argc, argv, out);
  out.flush();
  if (output.failure() != 0) {
    std::cerr << "cratewright-pack: could not write to standard output: " << std::strerror(output.failure()) << '\n';
    status = 1;
  }
  return status;
}
