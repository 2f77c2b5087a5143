#pragma once

#include "project/FilePicker.h"
#include "project/ProjectState.h"
#include "project/ScreenshotPreview.h"
#include "log/P1.h"

// Asks for the screenshot, records it in SS_File and previews it. Returns false
// (and changes nothing) when the dialog was cancelled. A file that is recorded
// but cannot be shown logs why and leaves the preview as it was.
bool pickScreenshot(FilePicker& fPicker, ScreenshotPreview& preview, ProjectState& state, P1& log);
