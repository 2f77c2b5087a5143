#pragma once

#include "project/ScreenshotPreview.h"

class QLabel;

// Shows pictures in the window's preview, decoding them with Qt's image readers.
class QtScreenshotPreview : public ScreenshotPreview {
 public:
  explicit QtScreenshotPreview(QLabel& image) : image_(image) {}
  std::optional<std::string> showPicture(const std::string& path) override;
  void showPlaceholder() override;

 private:
  QLabel& image_;
};
