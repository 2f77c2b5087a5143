#include "shell/ScreenCentre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

void centreFrame(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  // A window's position is that of its frame's top-left corner.
  const QRect frame(QPoint(), window.frameGeometry().size());
  window.move(screen->availableGeometry().center() - frame.center());
}

// Centres the window again on the first move that comes with a frame.
class CentreOnceFramed : public QObject {
 public:
  explicit CentreOnceFramed(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move && window_.frameGeometry() != window_.geometry()) {
      window_.removeEventFilter(this);
      centreFrame(window_);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

}  // namespace

void centreOnScreen(QWidget& window) {
  centreFrame(window);
  new CentreOnceFramed(window);
}
