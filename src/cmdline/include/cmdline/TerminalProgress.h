#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// How far the running step is, on a terminal: one short line on standard
// error, rewritten in place and wiped before the next log line is printed.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::ostream& terminal) : terminal_(terminal) {}
  ~TerminalProgress() { wipe(); }

  // A new step starts: the old figure goes.
  void startStep(const std::string& line);
  void show(std::uint64_t done, std::uint64_t total);
  void wipe();

 private:
  std::ostream& terminal_;
  std::string step_;
  int shown_ = -1;
  bool onScreen_ = false;
};
