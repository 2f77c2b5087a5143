#pragma once

#include <optional>
#include <string>

// The screenshot preview on the window.
class ScreenshotPreview {
 public:
  virtual ~ScreenshotPreview() = default;

  // Shows the picture stored at path. On failure the preview keeps its picture
  // and the result says why the file could not be shown.
  virtual std::optional<std::string> showPicture(const std::string& path) = 0;
  virtual void showPlaceholder() = 0;
};
