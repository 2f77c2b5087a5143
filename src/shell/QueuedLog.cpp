/*
 * Sends log lines and progress percentages to the event thread as queued calls on context_.
 */
#include "QueuedLog.h"

#include <QMetaObject>
#include <algorithm>

void QueuedLog::Deb(const std::string& text) {
  // A line resets this, so the next progress call posts even an unchanged percent.
  percentShown_ = -1;
  QMetaObject::invokeMethod(
      &context_, [&log = log_, text] { log.Deb(text); }, Qt::QueuedConnection);
}

void QueuedLog::progress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  // done is capped at total, so 150 of 100 shows 100.
  const int percent = static_cast<int>(std::min(done, total) * 100 / total);
  if (percent == percentShown_) return;
  percentShown_ = percent;
  QMetaObject::invokeMethod(
      &context_, [&log = log_, percent] { log.showProgress(percent); }, Qt::QueuedConnection);
}
