#include <QApplication>
#include <string>
#include <vector>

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
  // Qt has taken its own options out of argv: what is left is the user's.
  window.openCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  return QApplication::exec();
}
