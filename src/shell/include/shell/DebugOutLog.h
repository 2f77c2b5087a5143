#pragma once

#include <QString>
#include <optional>

#include "log/P1.h"

class QListWidget;

// Appends log lines to the window's activity list and keeps the newest in view.
class DebugOutLog : public P1 {
 public:
  explicit DebugOutLog(QListWidget& list) : list_(list) {}
  void Deb(const std::string& text) override;

  // The newest line, the running step's, carries the figure while the step
  // runs; the next line, or endProgress, gives it back its own text.
  void showProgress(int percent);
  void endProgress();

 private:
  QListWidget& list_;
  std::optional<QString> plainNewest_;  // the newest line's text while it shows a figure
};
