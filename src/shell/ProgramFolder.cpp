#include "shell/ProgramFolder.h"

#include <QCoreApplication>

std::string programFolder() {
  return QCoreApplication::applicationDirPath().toStdString();
}
