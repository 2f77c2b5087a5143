#pragma once

#include "log/P1.h"

class QListWidget;

// Appends log lines to the window's activity list and keeps the newest in view.
class DebugOutLog : public P1 {
 public:
  explicit DebugOutLog(QListWidget& list) : list_(list) {}
  void Deb(const std::string& text) override;

 private:
  QListWidget& list_;
};
