#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "log/P1.h"
#include "log/RunningStep.h"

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
  // A line of the window's own: the running step, if any, keeps its line.
  void Deb(const std::string& text) override;

  // A line of the build running beside the window: its step carries the
  // figure from now on, until the build's next line or endProgress.
  void step(const std::string& text);
  void showProgress(std::uint64_t done, std::uint64_t total);
  void endProgress();

 private:
  void append(const std::string& text);
  void rewrite(const std::optional<LineText>& line);

  LogList& list_;
  RunningStep running_;
};
