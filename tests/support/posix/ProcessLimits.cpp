#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ProcessLimits.h"

bool canLimitFileSizes() {
  return true;
}

int exitStatusWithFileSizeLimit(std::uint64_t bytes, const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    const rlimit fileSize{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    ::_exit(work());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool canLimitAddressSpace() {
#ifdef CRATEWRIGHT_SANITIZE
  return false;
#else
  return true;
#endif
}

// prlimit(1) sets the limit and runs the program in its place.
ProgramCall withAddressSpaceLimit(const ProgramCall& call, std::uint64_t bytes) {
  ProgramCall limited = call;
  limited.program = "prlimit";
  limited.arguments = {"--as=" + std::to_string(bytes), call.program};
  limited.arguments.insert(limited.arguments.end(), call.arguments.begin(), call.arguments.end());
  return limited;
}
