#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "project/ScreenshotPreview.h"

// Shows pictures in the window's preview, stretched to its rectangle with
// good scaling: the Windows Imaging Component decodes and scales them.
class WicPreview : public ScreenshotPreview {
 public:
  explicit WicPreview(HWND image) : image_(image) {}
  ~WicPreview() override;
  WicPreview(const WicPreview&) = delete;
  WicPreview& operator=(const WicPreview&) = delete;

  std::optional<std::string> showPicture(const std::string& path) override;
  void showPlaceholder() override;

 private:
  void show(HBITMAP picture);

  HWND image_;
  HBITMAP shown_ = nullptr;
};
