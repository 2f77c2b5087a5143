/*
 * Takes arguments as given and ignores SIGPIPE, so a closed pipe fails writes rather than ending
 * the program.
 */
#include "cmdline/Console.h"

#include <unistd.h>

#include <csignal>

#include "SystemArguments.h"

std::vector<std::string> systemArguments(int argc, char* argv[]) {
  return std::vector<std::string>(argv, argv + argc);
}

void prepareConsole() {
  std::signal(SIGPIPE, SIG_IGN);
}

bool standardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}
