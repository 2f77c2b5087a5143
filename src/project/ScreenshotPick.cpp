/*
 * Records a chosen screenshot and previews it. The map set at that moment is also kept, so
 * screenshotChosenBeforeMap can later tell whether the map changed since.
 */
#include "project/ScreenshotPick.h"

#include "inputs/InputCheck.h"

bool pickScreenshot(FilePicker& fPicker, ScreenshotPreview& preview, ProjectState& state, P1& log) {
  const std::string chosen = askForFile(fPicker, "Set your screenshot", state.App_Dir, "*.jpg");
  if (chosen.empty()) {
    log.Deb("No Screenshot set.");
    return false;
  }
  setScreenshot(chosen, preview, state, log);
  return true;
}

void setScreenshot(const std::string& path, ScreenshotPreview& preview, ProjectState& state, P1& log) {
  state.SS_File = path;
  // This is the value screenshotChosenBeforeMap compares against, so it is updated on every
  // screenshot set.
  state.mapWhenScreenshotChosen = state.BSP_File;
  log.Deb("Screenshot file set.");
  // A file that cannot be read is the preview's to report, with the same reason.
  if (const auto warning = checkInput(path, Member::Screenshot); warning && !warning->unreadable) {
    log.Deb(warning->line);
  }
  if (const auto failure = preview.showPicture(path)) log.Deb(*failure);
}

// A screenshot chosen while no map was set records an empty map, so setting dm7.bsp afterwards
// makes this true. With no screenshot set, the result is always false.
bool screenshotChosenBeforeMap(const ProjectState& state) {
  return !state.SS_File.empty() && state.mapWhenScreenshotChosen != state.BSP_File;
}
