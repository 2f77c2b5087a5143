// Renders the main window after one scripted build, for the README:
//   QT_QPA_PLATFORM=offscreen build/tools/window-picture docs/window-after-build.png
// It picks a map and a screenshot, types a description, presses "Write arena
// file" and "Make PK3", all in a temporary folder, and saves what the window shows.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "shell/Form1.h"
#include "support/GameFiles.h"
#include "support/ScriptedPicker.h"
#include "support/WaitForBuild.h"

namespace {

bool writeInputs(const QString& map, const QString& screenshot) {
  // A map the game loads, so that the build's check of the package passes.
  QFile mapFile(map);
  const std::string bytes = mapUsing({"textures/yard/crate_side", "textures/yard/crate_top"});
  if (!mapFile.open(QIODevice::WriteOnly) || mapFile.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
    return false;
  }
  QImage shot(640, 480, QImage::Format_RGB32);
  QPainter painter(&shot);
  QLinearGradient sky(0, 0, 0, 480);
  sky.setColorAt(0, QColor(96, 120, 150));
  sky.setColorAt(1, QColor(60, 52, 40));
  painter.fillRect(shot.rect(), sky);
  painter.end();
  return shot.save(screenshot, "JPEG");
}

void press(const Form1& window, const char* name) {
  window.findChild<QAbstractButton*>(QLatin1String(name))->click();
  waitForBuild(window);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const QTemporaryDir home;
  const QDir folder(home.path());
  const QString map = folder.filePath("maps/crate_yard.bsp");
  const QString screenshot = folder.filePath("maps/crate_yard.jpg");
  if (!folder.mkpath("maps") || !folder.mkpath("cratewright") || !writeInputs(map, screenshot)) {
    std::fprintf(stderr, "could not write the walkthrough's inputs in %s\n", qPrintable(folder.path()));
    return 1;
  }

  auto picker = std::make_unique<ScriptedPicker>();
  picker->answer(map.toStdString());
  picker->answer(screenshot.toStdString());
  const std::string programFolder = folder.filePath("cratewright").toStdString();
  Form1 window({std::move(picker), nullptr, nullptr, [programFolder] { return programFolder; }});
  window.show();
  press(window, "BSP_Pick");
  press(window, "SS_Pick");
  window.findChild<QLineEdit*>(QStringLiteral("mapdes"))->setText(QStringLiteral("Crate Yard"));
  press(window, "Make_Script");
  press(window, "Build_OK");
  QApplication::processEvents();

  if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
