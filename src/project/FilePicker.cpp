/*
 * Drives the shared FilePicker through one question and returns its answer.
 */
#include "project/FilePicker.h"

std::string askForFile(FilePicker& fPicker, const std::string& title, const std::string& initDir,
                       const std::string& pattern, DialogPurpose purpose) {
  fPicker.DialogTitle = title;
  fPicker.InitDir = initDir;
  fPicker.Filter = pattern;
  // One pattern fills both settings, so "*.bsp" is both the filter and the default extension.
  // Every call overwrites all four settings.
  fPicker.DefaultExt = pattern;
  if (purpose == DialogPurpose::Open) {
    fPicker.ShowOpen();
  } else {
    fPicker.ShowSave();
  }
  return fPicker.FileName();
}
