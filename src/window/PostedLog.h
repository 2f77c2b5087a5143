#pragma once

#include <cstdint>

#include "log/BuildLog.h"
#include "log/P1.h"
#include "window/ActivityLog.h"
#include "window/PostToWindow.h"

// The log of work on another thread: each line, whatever its tag, as a step
// of the work, and the running step's progress reach the window's log on its
// event thread, in the order they were written.
class PostedLog : public BuildLog, public P1 {
 public:
  PostedLog(PostToWindow post, ActivityLog& log) : post_(std::move(post)), log_(log) {}
  void line(LineTag tag, const std::string& text) override;
  void Deb(const std::string& text) override { line(LineTag::Step, text); }
  // Called from the working thread; posts only when the figure shown changes.
  void progress(std::uint64_t done, std::uint64_t total);

 private:
  PostToWindow post_;
  ActivityLog& log_;
  int percentPosted_ = -1;
};
