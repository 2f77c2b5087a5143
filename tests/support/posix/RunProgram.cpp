#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "support/RunProgram.h"

extern char** environ;

namespace {

[[noreturn]] void failWith(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Both ends close on exec, so a program another thread starts meanwhile holds
// neither; the child's copies made by dup2 stay open.
struct Pipe {
  Pipe() {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) failWith(errno, "could not make a pipe");
    read = Descriptor(fds[0]);
    write = Descriptor(fds[1]);
  }
  Descriptor read, write;
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The test's environment with the call's variables set over it.
std::vector<std::string> environmentFor(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (!changes.contains(std::string(variable.substr(0, variable.find('='))))) variables.emplace_back(variable);
  }
  for (const auto& [name, value] : changes) variables.push_back(name + "=" + value);
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A write to a program that has stopped reading raises SIGPIPE, which would
// end the test: it is held back in this thread while the input goes, and
// taken back if the write raised it.
class HeldBrokenPipe {
 public:
  HeldBrokenPipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~HeldBrokenPipe() {
    sigset_t pending;
    sigpending(&pending);
    const timespec now{};
    if (sigismember(&pending, SIGPIPE) == 1) sigtimedwait(&pipe_, nullptr, &now);
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  HeldBrokenPipe(const HeldBrokenPipe&) = delete;
  HeldBrokenPipe& operator=(const HeldBrokenPipe&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t before_{};
};

// Feeds the input and reads both outputs as they come, so that a program that
// fills one pipe while the test waits on another cannot stall.
void feedAndCollect(Descriptor& in, std::string_view input, Descriptor& out, Descriptor& err, ProgramRun& run) {
  const HeldBrokenPipe held;
  if (input.empty()) in.close();
  if (in.get() >= 0) ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) | O_NONBLOCK);
  std::array<char, 65536> buffer{};
  const auto take = [&buffer](const pollfd& watch, Descriptor& from, std::string& to) {
    if (watch.revents == 0) return;
    const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
    if (got > 0) to.append(buffer.data(), static_cast<std::size_t>(got));
    if (got == 0 || (got < 0 && errno != EINTR)) from.close();
  };
  while (in.get() >= 0 || out.get() >= 0 || err.get() >= 0) {
    std::array<pollfd, 3> watched{pollfd{in.get(), POLLOUT, 0}, pollfd{out.get(), POLLIN, 0},
                                  pollfd{err.get(), POLLIN, 0}};
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      failWith(errno, "could not wait for the program's output");
    }
    if (watched[0].revents != 0) {
      const ssize_t written = ::write(in.get(), input.data(), input.size());
      if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
      // A program that closed its input has taken all it wants.
      if (input.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) in.close();
    }
    take(watched[1], out, run.out);
    take(watched[2], err, run.err);
  }
}

}  // namespace

ProgramRun runProgram(const ProgramCall& call) {
  Pipe out, err;
  std::optional<Pipe> in;
  SpawnActions actions;
  if (call.input) {
    in.emplace();
    posix_spawn_file_actions_adddup2(actions.get(), in->read.get(), STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO);
  if (!call.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), call.workingFolder.c_str());

  std::vector<std::string> arguments{call.program};
  arguments.insert(arguments.end(), call.arguments.begin(), call.arguments.end());
  std::vector<std::string> environment = environmentFor(call.environment);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, call.program.c_str(), actions.get(), nullptr, pointersTo(arguments).data(),
                                  pointersTo(environment).data());
  if (failed != 0) failWith(failed, "could not run " + describedCall(call));
  // The child's ends are the child's: the pipes end when it does.
  out.write.close();
  err.write.close();
  Descriptor noInput;
  if (in) in->read.close();

  ProgramRun run;
  feedAndCollect(in ? in->write : noInput, call.input.value_or(""), out.read, err.read, run);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) failWith(errno, "could not wait for " + describedCall(call));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
