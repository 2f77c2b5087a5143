#pragma once

#include <ostream>

#include "log/P1.h"

// The build's log on a stream, one line each; quiet drops them all.
class ConsoleLog : public P1 {
 public:
  ConsoleLog(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}
  void Deb(const std::string& text) override {
    // Flushed per line, so a script or a terminal sees a long build progress.
    if (!quiet_) out_ << text << std::endl;
  }

 private:
  std::ostream& out_;
  bool quiet_;
};
