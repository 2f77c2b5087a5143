#include "PostedLog.h"

#include <algorithm>

void PostedLog::Deb(const std::string& text) {
  percentShown_ = -1;
  post_([&log = log_, text] { log.Deb(text); });
}

void PostedLog::progress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  const int percent = static_cast<int>(std::min(done, total) * 100 / total);
  if (percent == percentShown_) return;
  percentShown_ = percent;
  post_([&log = log_, percent] { log.showProgress(percent); });
}
