#include "project/ScreenshotPick.h"

bool pickScreenshot(FilePicker& fPicker, ScreenshotPreview& preview, ProjectState& state, P1& log) {
  const std::string chosen = askForFile(fPicker, "Set your screenshot", state.App_Dir, "*.jpg");
  if (chosen.empty()) {
    log.Deb("No Screenshot set.");
    return false;
  }
  state.SS_File = chosen;
  log.Deb("Screenshot file set.");
  if (const auto failure = preview.showPicture(chosen)) log.Deb(*failure);
  return true;
}
