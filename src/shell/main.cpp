#include <QApplication>

#include "io/OpenFileLimit.h"
#include "io/TimeZoneLookup.h"
#include "resources/Version.h"
#include "shell/Form1.h"
#include "shell/Pictures.h"

int main(int argc, char* argv[]) {
  lookUpTimeZoneOnce();
  raiseOpenFileLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Cratewright"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  QApplication::setWindowIcon(programIcon());
  Form1 window;
  window.show();
  return QApplication::exec();
}
