#include "shell/QtScreenshotPreview.h"

#include <QImageReader>
#include <QLabel>

#include "shell/Pictures.h"

std::optional<std::string> QtScreenshotPreview::showPicture(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  // Any picture Qt can read is welcome, whatever its file is called.
  reader.setDecideFormatFromContent(true);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    return "Could not show the screenshot \"" + path + "\": " + reader.errorString().toStdString() + ".";
  }
  image_.setPixmap(QPixmap::fromImage(picture));
  return std::nullopt;
}

void QtScreenshotPreview::showPlaceholder() {
  image_.setPixmap(placeholderPicture());
}
