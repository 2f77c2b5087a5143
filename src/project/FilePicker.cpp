#include "project/FilePicker.h"

std::string askForFile(FilePicker& fPicker, const std::string& title, const std::string& initDir,
                       const std::string& pattern) {
  fPicker.DialogTitle = title;
  fPicker.InitDir = initDir;
  fPicker.Filter = pattern;
  fPicker.DefaultExt = pattern;
  fPicker.ShowOpen();
  return fPicker.FileName();
}
