#pragma once

#include "project/FilePicker.h"

class QWidget;

// The open-file dialog as Qt provides it: modal, existing files only.
class QtFilePicker : public FilePicker {
 public:
  explicit QtFilePicker(QWidget* parent) : parent_(parent) {}
  void ShowOpen() override;
  std::string FileName() const override { return fileName_; }

 private:
  QWidget* parent_;
  std::string fileName_;
};
