#include "QtFilePicker.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QSettings>

namespace {

// The program stores no settings, but file dialogs do. A desktop's own dialog
// keeps its history in the desktop's settings (GTK's in dconf), so Qt's own
// dialog is used. That one reads its folder history, last folder and view mode
// from QtProject.conf when it opens and writes them back when it closes, even
// after a cancel: Qt's settings go below a device file, where no folder and so
// no file can ever be made.
void useQtDialogWithoutSettings() {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
  }
}

}  // namespace

void QtFilePicker::ShowOpen() {
  show(QFileDialog::AcceptOpen);
}

void QtFilePicker::ShowSave() {
  show(QFileDialog::AcceptSave);
}

void QtFilePicker::show(int acceptMode) {
  useQtDialogWithoutSettings();
  QFileDialog dialog(parent_, QString::fromStdString(DialogTitle), QString::fromStdString(InitDir),
                     QString::fromStdString(Filter));
  const bool save = acceptMode == QFileDialog::AcceptSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a new file; the dialog asks before one is replaced.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // "*.bsp" names the extension a typed name without one gets.
  QString suffix = QString::fromStdString(DefaultExt);
  dialog.setDefaultSuffix(suffix.remove(QLatin1Char('*')).remove(QLatin1Char('.')));
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // The path as the system's bytes, which the build must open exactly.
  fileName_ = chosen ? QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString() : std::string();
}
