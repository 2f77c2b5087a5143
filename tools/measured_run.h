#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What one run in a child process cost. Each run gets its own child, so the
// peak memory of one run cannot hide behind another's.
struct Measurement {
  double seconds = 0;         // wall clock, from fork to reaping the child
  std::uint64_t peakKiB = 0;  // the child's largest resident set, with the children it waited for
  int status = 0;             // wait status of the child

  bool succeeded() const;
  // "exit status 1" or "killed by signal 9".
  std::string ending() const;
};

// Runs body in a forked child, whose value becomes the child's exit status.
// A child starts with the benchmark's own resident memory (a few MiB), so that
// is the floor of every peak. Throws Interrupted when a signal stops the wait;
// the child is ended and reaped first.
Measurement measureInChild(const std::function<int()>& body);

// A program to run in a child.
struct Command {
  std::vector<std::string> arguments;                             // the first is the program, looked up on PATH
  std::filesystem::path folder;                                   // the working folder
  std::filesystem::path output = "/dev/null";                     // standard output goes here
  std::optional<std::uint64_t> addressSpaceLimit = std::nullopt;  // bytes, as `prlimit --as` sets it
};

Measurement measureCommand(const Command& command);
