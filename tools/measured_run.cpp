/*
 * Runs work in a forked child and reports its wall time, peak resident memory and wait status.
 * measureInChild forks; the child puts back the default signal handling, runs the body and leaves
 * through _exit with the body's value, while the parent reaps it with wait4, which also fills the
 * resource usage read for the peak. measureCommand passes a body that enters the working folder,
 * redirects standard output, optionally caps the address space and then execs the program.
 */
#include "measured_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "interruption.h"

namespace {

// Reaps the child, ending it first when the benchmark itself is interrupted.
int reap(pid_t child, rusage& usage) {
  int status = 0;
  // With the handlers installed without restart, a signal makes wait4 fail with EINTR; a signal
  // that was not noted just loops back into the wait.
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "could not wait for a child");
    try {
      throwIfInterrupted();
    } catch (const Interrupted&) {
      ::kill(child, SIGTERM);
      ::wait4(child, &status, 0, &usage);
      // The child is reaped before rethrowing, so the parent's cleanup runs with no child left
      // running.
      throw;
    }
  }
  return status;
}

// In the child: everything a command needs before it replaces the process.
void prepare(const Command& command) {
  if (::chdir(command.folder.c_str()) != 0) throw std::system_error(errno, std::generic_category(), "chdir");
  const int output = ::open(command.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The short circuit keeps a failed open from reaching dup2.
  if (output < 0 || ::dup2(output, STDOUT_FILENO) < 0) {
    throw std::system_error(errno, std::generic_category(), command.output.string());
  }
  ::close(output);
  if (command.addressSpaceLimit) {
    // Soft and hard limits are equal, so the child cannot raise its own limit.
    const rlimit limit{*command.addressSpaceLimit, *command.addressSpaceLimit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) throw std::system_error(errno, std::generic_category(), "setrlimit");
  }
}

int execute(const Command& command) {
  prepare(command);
  std::vector<char*> arguments;
  for (const std::string& argument : command.arguments) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  ::execvp(arguments.front(), arguments.data());
  // execvp returns only on failure; the throw reaches measureInChild's catch, which prints it, and
  // the child exits with 127.
  throw std::system_error(errno, std::generic_category(), "could not run " + command.arguments.front());
}

}  // namespace

bool Measurement::succeeded() const {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Measurement::ending() const {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

Measurement measureInChild(const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "could not start a child");
  if (child == 0) {
    restoreInterruptions();
    int code = 127;
    try {
      code = body();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "build-benchmark: %s\n", failure.what());
    } catch (...) {
      // nothing may unwind into the parent's frames, which would clean up its folder
    }
    std::fflush(nullptr);
    ::_exit(code);  // the parent's cleanup is the parent's
  }
  rusage usage{};
  Measurement measurement;
  measurement.status = reap(child, usage);
  measurement.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // ru_maxrss is taken as KiB, the unit Linux reports it in.
  measurement.peakKiB = static_cast<std::uint64_t>(usage.ru_maxrss);
  return measurement;
}

Measurement measureCommand(const Command& command) {
  return measureInChild([&command] { return execute(command); });
}
