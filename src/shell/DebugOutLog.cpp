#include "shell/DebugOutLog.h"

#include <QListWidget>

void DebugOutLog::Deb(const std::string& text) {
  endProgress();
  list_.addItem(QString::fromStdString(text));
  // Making the newest line current also scrolls it into view (auto-scroll) while
  // the list is shown; an explicit scroll would lay out the whole list each time.
  // It is the one selected line, whatever the user had selected.
  list_.setCurrentRow(list_.count() - 1, QItemSelectionModel::ClearAndSelect);
}

void DebugOutLog::showProgress(int percent) {
  QListWidgetItem* newest = list_.item(list_.count() - 1);
  if (newest == nullptr) return;
  if (!plainNewest_) plainNewest_ = newest->text();
  newest->setText(*plainNewest_ + " (" + QString::number(percent) + "%)");
}

void DebugOutLog::endProgress() {
  if (!plainNewest_) return;
  if (QListWidgetItem* newest = list_.item(list_.count() - 1)) newest->setText(*plainNewest_);
  plainNewest_.reset();
}
