#pragma once

#include <QObject>
#include <cstdint>

#include "log/P1.h"
#include "shell/DebugOutLog.h"

// The log of work on another thread: each line, and the running step's
// progress, reaches the window's log on the event thread through a queued
// call, in the order they were written. Calls that arrive after `context` is
// gone are dropped.
class QueuedLog : public P1 {
 public:
  QueuedLog(QObject& context, DebugOutLog& log) : context_(context), log_(log) {}
  void Deb(const std::string& text) override;
  // Called from the working thread; posts only when the shown figure changes.
  void progress(std::uint64_t done, std::uint64_t total);

 private:
  QObject& context_;
  DebugOutLog& log_;
  int percentShown_ = -1;
};
