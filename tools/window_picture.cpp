// Renders the main window right after start-up to a PNG, for the README:
//   QT_QPA_PLATFORM=offscreen build/tools/window-picture docs/window.png
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "shell/Form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  Form1 window;
  window.show();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
