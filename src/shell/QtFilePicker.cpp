#include "shell/QtFilePicker.h"

#include <QFile>
#include <QFileDialog>

void QtFilePicker::ShowOpen() {
  QFileDialog dialog(parent_, QString::fromStdString(DialogTitle), QString::fromStdString(InitDir),
                     QString::fromStdString(Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // "*.bsp" names the extension a typed name without one gets.
  QString suffix = QString::fromStdString(DefaultExt);
  dialog.setDefaultSuffix(suffix.remove(QLatin1Char('*')).remove(QLatin1Char('.')));
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // The path as the system's bytes, which the build must open exactly.
  fileName_ = chosen ? QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString() : std::string();
}
