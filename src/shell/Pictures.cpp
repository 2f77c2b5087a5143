/*
 * Loads the placeholder bitmap and the program icon from Qt resources.
 */
#include "shell/Pictures.h"

QPixmap placeholderPicture() {
  return QPixmap(QStringLiteral(":/PlaceholderPicture.bmp"), "BMP");
}

QIcon programIcon() {
  return QIcon(QStringLiteral(":/cratewright.ico"));
}
