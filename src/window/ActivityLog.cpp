#include "window/ActivityLog.h"

void ActivityLog::Deb(const std::string& text) {
  endProgress();
  list_.append(text);
  newest_ = text;
  // It is the one selected line, whatever the user had selected.
  list_.selectOnly(list_.count() - 1);
}

void ActivityLog::showProgress(int percent) {
  if (!newest_) return;
  list_.setText(list_.count() - 1, *newest_ + " (" + std::to_string(percent) + "%)");
  showsFigure_ = true;
}

void ActivityLog::endProgress() {
  if (!showsFigure_) return;
  list_.setText(list_.count() - 1, *newest_);
  showsFigure_ = false;
}
