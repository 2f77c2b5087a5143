#pragma once

#include <deque>
#include <string>
#include <vector>

#include "project/FilePicker.h"

// A file dialog that answers with queued paths ("" is a cancel) and remembers
// the settings it was shown with.
class ScriptedPicker : public FilePicker {
 public:
  struct Showing {
    std::string title, initDir, filter, defaultExt;
    bool save = false;
  };

  void answer(std::string path) { answers_.push_back(std::move(path)); }
  void ShowOpen() override { show(false); }
  void ShowSave() override { show(true); }
  std::string FileName() const override { return fileName_; }

  std::vector<Showing> shown;

 private:
  void show(bool save) {
    shown.push_back({DialogTitle, InitDir, Filter, DefaultExt, save});
    fileName_ = answers_.empty() ? std::string() : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
  }

  std::deque<std::string> answers_;
  std::string fileName_;
};
