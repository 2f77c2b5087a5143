#include "resources/Resources.h"

#include <QFile>

namespace {

QByteArray readResource(const QString& path) {
  QFile file(path);
  // A resource compiled into the program cannot be missing in a correct build.
  if (!file.open(QIODevice::ReadOnly)) qFatal("Built-in resource %s is missing", qPrintable(path));
  return file.readAll();
}

}  // namespace

QPixmap placeholderPicture() {
  return QPixmap(QStringLiteral(":/PlaceholderPicture.bmp"), "BMP");
}

std::string arenaTemplateBytes() {
  return readResource(QStringLiteral(":/ArenaTemplate.bin")).toStdString();
}

QIcon programIcon() {
  return QIcon(QStringLiteral(":/cratewright.ico"));
}
