#include <QApplication>

#include "Version.h"
#include "shell/Pictures.h"
#include "shell/Form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Cratewright"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
  QApplication::setWindowIcon(programIcon());
  Form1 window;
  window.show();
  return QApplication::exec();
}
