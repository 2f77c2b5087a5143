#pragma once

#include "project/FilePicker.h"

class QWidget;

// The file dialog as Qt provides it, modal: opening takes existing files only.
class QtFilePicker : public FilePicker {
 public:
  explicit QtFilePicker(QWidget* parent) : parent_(parent) {}
  void ShowOpen() override;
  void ShowSave() override;
  std::string FileName() const override { return fileName_; }

 private:
  void show(int acceptMode);  // a QFileDialog::AcceptMode

  QWidget* parent_;
  std::string fileName_;
};
