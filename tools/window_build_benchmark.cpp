// Builds a large generated map through the window's own "Make PK3" under the
// offscreen platform at CMP1, CMP6 and CMP9, records the longest the event
// loop went without running a 5 ms timer during each build (the goal: never
// over 50 ms), and times cratewright-pack on the same inputs.
//
//   QT_QPA_PLATFORM=offscreen build/tools/window-build-benchmark [MAP_MIB]
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "benchmark_inputs.h"
#include "shell/Form1.h"
#include "support/ScriptedPicker.h"

namespace {

void press(const Form1& window, const QString& name) {
  window.findChild<QAbstractButton*>(name)->click();
}

struct WindowRun {
  double seconds = 0;
  qint64 longestGapMs = 0;
  QString lastLine;
};

WindowRun buildInWindow(const BenchmarkInputs& inputs, const QString& appDir, int level) {
  auto picker = std::make_unique<ScriptedPicker>();
  picker->answer(inputs.map.string());
  picker->answer(inputs.screenshot.string());
  const std::string folder = appDir.toStdString();
  Form1 window({std::move(picker), nullptr, nullptr, [folder] { return folder; }});
  window.show();
  press(window, "BSP_Pick");
  press(window, "SS_Pick");
  press(window, "Make_Script");
  press(window, "Option" + QString::number(level));

  WindowRun run;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { run.longestGapMs = std::max(run.longestGapMs, sinceTick.restart()); });
  QEventLoop untilBuilt;
  QObject::connect(&window, &Form1::buildFinished, &untilBuilt, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  ticker.start();
  sinceTick.start();
  press(window, "Build_OK");  // what the click itself takes counts as a gap too
  if (window.building()) untilBuilt.exec();
  run.longestGapMs = std::max(run.longestGapMs, sinceTick.elapsed());
  run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const auto* log = window.findChild<QListWidget*>(QStringLiteral("Debug_Out"));
  run.lastLine = log->item(log->count() - 1)->text();
  return run;
}

double buildWithPack(const BenchmarkInputs& inputs, const QString& directory, int level) {
  QProcess pack;
  QElapsedTimer clock;
  clock.start();
  pack.start(QCoreApplication::applicationDirPath() + "/../cratewright-pack",
             {"-q", "-C", directory, "-l", QString::number(level), QString::fromStdString(inputs.map.string()),
              QString::fromStdString(inputs.screenshot.string())});
  pack.waitForFinished(-1);
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  return pack.exitStatus() == QProcess::NormalExit && pack.exitCode() == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::uint64_t mapMiB = argc > 1 ? std::stoull(argv[1]) : 64;
  const QTemporaryDir work;
  const BenchmarkInputs inputs =
      writeBenchmarkInputs(std::filesystem::path(work.path().toStdString()) / "inputs", mapMiB << 20);
  std::printf("map %llu MiB; goal: no gap over 50 ms, the window no slower than cratewright-pack\n",
              static_cast<unsigned long long>(mapMiB));
  std::printf("%-6s %12s %16s %20s\n", "level", "window (s)", "longest gap (ms)", "cratewright-pack (s)");
  int status = 0;
  for (const int level : {1, 6, 9}) {
    const QString appDir = work.filePath("window" + QString::number(level));
    const QString packDir = work.filePath("pack" + QString::number(level));
    QDir().mkpath(appDir);
    QDir().mkpath(packDir);
    const WindowRun run = buildInWindow(inputs, appDir, level);
    const double pack = buildWithPack(inputs, packDir, level);
    if (!run.lastLine.endsWith("Done.") || pack < 0) {
      std::fprintf(stderr, "CMP%d failed: %s\n", level, qPrintable(run.lastLine));
      status = 1;
    }
    std::printf("CMP%-3d %12.2f %16lld %20.2f\n", level, run.seconds, static_cast<long long>(run.longestGapMs), pack);
  }
  return status;
}
