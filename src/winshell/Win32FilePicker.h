#pragma once

#include <windows.h>

#include "project/FilePicker.h"

// The system's common file dialog, modal over the window.
class Win32FilePicker : public FilePicker {
 public:
  explicit Win32FilePicker(HWND owner) : owner_(owner) {}
  void ShowOpen() override { show(false); }
  void ShowSave() override { show(true); }
  std::string FileName() const override { return fileName_; }

 private:
  void show(bool save);

  HWND owner_;
  std::string fileName_;
};
