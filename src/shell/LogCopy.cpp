/*
 * Adds copying and whole-line tooltips to a list widget. makeCopyable turns on extended selection
 * and adds two actions: "Copy" (Ctrl+C) and "Copy all". Each action gathers row numbers and hands
 * them to copyRows, which joins the rows' texts onto the clipboard. A filter on the list's
 * viewport answers tooltip events.
 */
#include "LogCopy.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>
#include <algorithm>

namespace {

void copyRows(const QListWidget& log, QList<int> rows) {
  // The selection comes in click order, so the rows are sorted to copy lines top to bottom; no
  // rows puts an empty string on the clipboard.
  std::sort(rows.begin(), rows.end());
  QStringList lines;
  for (const int row : rows) lines << log.item(row)->text();
  QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

QList<int> selectedRows(const QListWidget& log) {
  QList<int> rows;
  for (const QListWidgetItem* item : log.selectedItems()) rows << log.row(item);
  return rows;
}

QList<int> allRows(const QListWidget& log) {
  QList<int> rows;
  for (int row = 0; row < log.count(); ++row) rows << row;
  return rows;
}

// Shows the line under the pointer whole when the list cuts it. As rich text
// the tooltip wraps instead of running off the screen.
class WholeLineTips : public QObject {
 public:
  // Parented to the list, so it is destroyed along with it.
  explicit WholeLineTips(QListWidget& log) : QObject(&log), log_(log) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = log_.indexAt(help->pos());
    const QString line = index.data().toString();
    // The room is the viewport width less the focus frame margin on both sides and two more
    // pixels; a line wider than that is cut.
    const int room = log_.viewport()->width() - 2 * log_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 2;
    // A pointer over no row, or over a line that fits, hides any tooltip already shown.
    if (!index.isValid() || log_.fontMetrics().horizontalAdvance(line) <= room) {
      QToolTip::hideText();
    } else {
      // Passing the row's rectangle hides the tooltip once the pointer leaves that row.
      QToolTip::showText(help->globalPos(), "<p>" + line.toHtmlEscaped() + "</p>", log_.viewport(),
                         log_.visualRect(index));
    }
    // Every tooltip event is consumed, so the list's own item tooltips never appear.
    return true;
  }

 private:
  QListWidget& log_;
};

}  // namespace

void makeCopyable(QListWidget& log) {
  log.setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* copy = new QAction(QStringLiteral("Copy"), &log);
  copy->setShortcut(QKeySequence::Copy);
  // With WidgetShortcut, Ctrl+C fires only while the list has focus.
  copy->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copy, &QAction::triggered, &log, [&log] { copyRows(log, selectedRows(log)); });
  auto* copyAll = new QAction(QStringLiteral("Copy all"), &log);
  QObject::connect(copyAll, &QAction::triggered, &log, [&log] { copyRows(log, allRows(log)); });
  log.addAction(copy);
  log.addAction(copyAll);
  // The context menu then lists exactly the actions added to the list.
  log.setContextMenuPolicy(Qt::ActionsContextMenu);
  log.viewport()->installEventFilter(new WholeLineTips(log));
}
