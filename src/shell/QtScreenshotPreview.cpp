#include "QtScreenshotPreview.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>

#include "io/RegularFile.h"
#include "shell/Pictures.h"

std::optional<std::string> QtScreenshotPreview::showPicture(const std::string& path) {
  const auto failed = [&](const std::string& reason) {
    return "Could not show the screenshot \"" + path + "\": " + reason + ".";
  };
  // Qt would wait on a pipe for ever and call every unreadable file "not found":
  // the picture is read from the descriptor the core opened and checked.
  auto opened = tryOpenRegularFile(path);
  if (const auto* problem = std::get_if<std::string>(&opened)) return failed(*problem);
  QFile file;
  if (!file.open(std::get<Descriptor>(opened).native(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    return failed(file.errorString().toStdString());
  }
  QImageReader reader(&file);
  // Any picture Qt can read is welcome, whatever its file is called.
  reader.setDecideFormatFromContent(true);
  const QImage picture = reader.read();
  if (picture.isNull()) return failed(reader.errorString().toStdString());
  image_.setPixmap(QPixmap::fromImage(picture));
  return std::nullopt;
}

void QtScreenshotPreview::showPlaceholder() {
  image_.setPixmap(placeholderPicture());
}
