#include "ScreenCentre.h"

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

// Centres the window again on the first move that comes with a frame, unless
// the window has been moved elsewhere by then (by the user or the window
// manager's own placement), which ends the watch as well.
class CentreOnceFramed : public QObject {
 public:
  explicit CentreOnceFramed(QWidget& window) : QObject(&window), window_(window), placed_(window.pos()) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move) {
      const bool framed = window_.frameGeometry() != window_.geometry();
      const bool inPlace = window_.pos() == placed_;
      if (framed || !inPlace) {
        window_.removeEventFilter(this);
        deleteLater();
      }
      if (framed && inPlace) centreFrame(window_);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
  QPoint placed_;
};

}  // namespace

void centreOnScreen(QWidget& window) {
  centreFrame(window);
  new CentreOnceFramed(window);
}
