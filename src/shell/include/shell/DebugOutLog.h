#pragma once

#include "window/ActivityLog.h"

class QListWidget;

// The activity log's lines in the window's list widget.
class QtLogList : public LogList {
 public:
  explicit QtLogList(QListWidget& list) : list_(list) {}
  int count() const override;
  void append(const std::string& line) override;
  void setText(int row, const std::string& line) override;
  void selectOnly(int row) override;

 private:
  QListWidget& list_;
};

// Appends log lines to the window's activity list and keeps the newest in view.
class DebugOutLog : private QtLogList, public ActivityLog {
 public:
  explicit DebugOutLog(QListWidget& list) : QtLogList(list), ActivityLog(static_cast<QtLogList&>(*this)) {}
};
