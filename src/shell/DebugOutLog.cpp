#include "shell/DebugOutLog.h"

#include <QListWidget>

void DebugOutLog::Deb(const std::string& text) {
  list_.addItem(QString::fromStdString(text));
  // Making the newest line current also scrolls it into view (auto-scroll) while
  // the list is shown; an explicit scroll would lay out the whole list each time.
  list_.setCurrentRow(list_.count() - 1);
}
