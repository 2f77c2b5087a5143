#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <filesystem>

std::string programFolder() {
  // The system's bytes: Qt's answer is text, which loses a folder name that is not UTF-8.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return program.parent_path().string();
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}
