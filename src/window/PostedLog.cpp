/*
 * Posts a worker thread's lines and progress to the event thread. Progress is posted only when its
 * percent changes, and each line resets that, so the next step's first figure shows.
 */
#include "PostedLog.h"

#include "log/RunningStep.h"

void PostedLog::line(LineTag /*tag*/, const std::string& text) {
  percentPosted_ = -1;
  post_([&log = log_, text] { log.step(text); });
}

void PostedLog::progress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  const int percent = percentOf(done, total);
  if (percent == percentPosted_) return;
  percentPosted_ = percent;
  post_([&log = log_, done, total] { log.showProgress(done, total); });
}
