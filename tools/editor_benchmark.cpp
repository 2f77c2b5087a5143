// Measures how long the window's arena editor takes with a huge single line:
//   QT_QPA_PLATFORM=offscreen build/tools/editor-benchmark [kibibytes, default 1024]
// Prints the time to set the text, to paste it, and to compose a script from
// fields filled to their limit, each until the window has handled it.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "shell/Form1.h"

namespace {

// Milliseconds from the action until the window has laid out and painted its result.
qint64 millisecondsFor(const std::function<void()>& action) {
  QElapsedTimer timer;
  timer.start();
  action();
  QCoreApplication::processEvents();
  return timer.elapsed();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const qsizetype kibibytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1024;
  QTemporaryDir programFolder;
  Form1::Platform platform;
  platform.programFolder = [folder = programFolder.path().toStdString()] { return folder; };
  Form1 window(std::move(platform));
  window.show();
  QCoreApplication::processEvents();
  auto* editor = window.findChild<QPlainTextEdit*>(QStringLiteral("Ar_Edit"));

  // One line without a space: the case that wrapping handles worst.
  const QString line(kibibytes * 1024, QLatin1Char('x'));
  const qint64 set = millisecondsFor([&] { editor->setPlainText(line); });
  editor->clear();
  QGuiApplication::clipboard()->setText(line);
  const qint64 pasted = millisecondsFor([&] {
    editor->setFocus();
    editor->paste();
  });
  qsizetype composed = 0;
  for (const char* field : {"mapname", "mapdes", "gametype"}) {
    auto* edit = window.findChild<QLineEdit*>(QLatin1String(field));
    edit->setText(line);  // a line edit keeps up to its maximum length
    composed += edit->text().size();
  }
  const qint64 compose =
      millisecondsFor([&] { window.findChild<QPushButton*>(QStringLiteral("Make_Script"))->click(); });

  std::printf("%lld KiB on one line: set %lld ms, paste %lld ms; composing from %lld field characters: %lld ms\n",
              static_cast<long long>(kibibytes), static_cast<long long>(set), static_cast<long long>(pasted),
              static_cast<long long>(composed), static_cast<long long>(compose));
  return editor->toPlainText().size() >= composed ? 0 : 1;
}
