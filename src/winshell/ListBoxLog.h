#pragma once

#include <windows.h>

#include <string>

#include "window/ActivityLog.h"

// The activity log's lines in the window's list box.
class ListBoxLines : public LogList {
 public:
  explicit ListBoxLines(HWND list) : list_(list) {}
  int count() const override;
  void append(const std::string& line) override;
  void setText(int row, const std::string& line) override;
  void selectOnly(int row) override;

 private:
  HWND list_;
};

// Appends log lines to the window's list box and keeps the newest selected and in view.
class ListBoxLog : private ListBoxLines, public ActivityLog {
 public:
  explicit ListBoxLog(HWND list) : ListBoxLines(list), ActivityLog(static_cast<ListBoxLines&>(*this)) {}
};

// The text of a list box's lines: the selected ones, or all, oldest first,
// one per text line.
std::wstring listLines(HWND list, bool selectedOnly);
