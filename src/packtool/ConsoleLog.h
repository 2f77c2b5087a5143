#pragma once

#include <ostream>

#include "cmdline/PrintLine.h"
#include "cmdline/TerminalProgress.h"
#include "log/BuildLog.h"
#include "log/P1.h"

// A log on a stream, one line each; quiet drops them all. With a progress
// line, each log line starts a new step there.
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

// A build's log on the console: why a build ends without a package where
// failures go, every other line where the log goes.
class ConsoleBuildLog : public BuildLog {
 public:
  ConsoleBuildLog(P1& log, P1& failures) : log_(log), failures_(failures) {}
  void line(LineTag tag, const std::string& text) override { (tag == LineTag::Error ? failures_ : log_).Deb(text); }

 private:
  P1& log_;
  P1& failures_;
};
