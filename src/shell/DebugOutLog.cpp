#include "shell/DebugOutLog.h"

#include <QListWidget>

int QtLogList::count() const {
  return list_.count();
}

void QtLogList::append(const std::string& line) {
  list_.addItem(QString::fromStdString(line));
}

void QtLogList::setText(int row, const std::string& line) {
  if (QListWidgetItem* item = list_.item(row)) item->setText(QString::fromStdString(line));
}

void QtLogList::selectOnly(int row) {
  // Making the row current also scrolls it into view (auto-scroll) while the
  // list is shown; an explicit scroll would lay out the whole list each time.
  list_.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}
