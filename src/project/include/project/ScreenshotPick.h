#pragma once

#include "log/P1.h"
#include "project/FilePicker.h"
#include "project/ProjectState.h"
#include "project/ScreenshotPreview.h"

// Asks for the screenshot, records it in SS_File, warns when it is no JPEG
// picture, and previews it. Returns false (and changes nothing) when the
// dialog was cancelled. A file that is recorded but cannot be shown logs why
// and leaves the preview as it was.
bool pickScreenshot(FilePicker& fPicker, ScreenshotPreview& preview, ProjectState& state, P1& log);

// The same for a screenshot already chosen.
void setScreenshot(const std::string& path, ScreenshotPreview& preview, ProjectState& state, P1& log);

// Whether the screenshot was chosen before the map now chosen, and so may show another map.
bool screenshotChosenBeforeMap(const ProjectState& state);
