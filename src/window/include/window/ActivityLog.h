#pragma once

#include <optional>
#include <string>

#include "log/P1.h"

// The window's list of log lines, as its toolkit shows them.
class LogList {
 public:
  virtual ~LogList() = default;
  virtual int count() const = 0;
  virtual void append(const std::string& line) = 0;
  virtual void setText(int row, const std::string& line) = 0;
  // Makes the row the one selected line and scrolls it into view.
  virtual void selectOnly(int row) = 0;
};

// The activity log: appends each line to the list and keeps the newest selected.
class ActivityLog : public P1 {
 public:
  explicit ActivityLog(LogList& list) : list_(list) {}
  void Deb(const std::string& text) override;

  // The newest line, the running step's, carries the figure while the step
  // runs; the next line, or endProgress, gives it back its own text.
  void showProgress(int percent);
  void endProgress();

 private:
  LogList& list_;
  std::optional<std::string> newest_;  // the newest line as logged
  bool showsFigure_ = false;           // whether the list shows it with a figure
};
