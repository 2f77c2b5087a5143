#pragma once

#include <ostream>

#include "cmdline/PrintLine.h"
#include "cmdline/TerminalProgress.h"
#include "log/P1.h"

// The build's log on a stream, one line each; quiet drops them all. With a
// progress line, each log line starts a new step there.
class ConsoleLog : public P1 {
 public:
  ConsoleLog(std::ostream& out, bool quiet, TerminalProgress* progress = nullptr)
      : out_(out), quiet_(quiet), progress_(progress) {}
  void Deb(const std::string& text) override {
    if (progress_ != nullptr) progress_->startStep(text);
    // Flushed per line, so a script or a terminal sees a long build progress.
    if (!quiet_) {
      printLine(out_, text);
      out_.flush();
    }
  }

 private:
  std::ostream& out_;
  bool quiet_;
  TerminalProgress* progress_;
};
