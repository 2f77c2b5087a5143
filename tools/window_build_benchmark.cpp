// Builds a large generated map through the window's own "Make PK3" under the
// offscreen platform at CMP1, CMP6 and CMP9, records the longest the event
// loop went without running a 5 ms timer during each build (the goal: never
// over 50 ms), and times cratewright-pack on the same inputs. With --stop it
// times instead how long a stop takes at each level: from Exit during the
// window's build until the window is gone, and from SIGINT to cratewright-pack
// until it has ended (the goal: within a second).
//
//   QT_QPA_PLATFORM=offscreen build/tools/window-build-benchmark [--stop] [MAP_MIB]
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "benchmark_inputs.h"
#include "shell/Form1.h"
#include "support/ScriptedPicker.h"

namespace {

void press(const Form1& window, const QString& name) {
  window.findChild<QAbstractButton*>(name)->click();
}

// The window with the inputs chosen, the script written and the level ticked.
std::unique_ptr<Form1> readyWindow(const BenchmarkInputs& inputs, const QString& appDir, int level) {
  auto picker = std::make_unique<ScriptedPicker>();
  picker->answer(inputs.map.string());
  picker->answer(inputs.screenshot.string());
  const std::string folder = appDir.toStdString();
  auto window =
      std::make_unique<Form1>(Form1::Platform{std::move(picker), nullptr, nullptr, [folder] { return folder; }});
  window->show();
  press(*window, "BSP_Pick");
  press(*window, "SS_Pick");
  press(*window, "Make_Script");
  press(*window, "Option" + QString::number(level));
  return window;
}

QString lastLine(const Form1& window) {
  const auto* log = window.findChild<QListWidget*>(QStringLiteral("Debug_Out"));
  return log->item(log->count() - 1)->text();
}

struct WindowRun {
  double seconds = 0;
  qint64 longestGapMs = 0;
  QString lastLine;
};

WindowRun buildInWindow(const BenchmarkInputs& inputs, const QString& appDir, int level) {
  const std::unique_ptr<Form1> window = readyWindow(inputs, appDir, level);
  WindowRun run;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { run.longestGapMs = std::max(run.longestGapMs, sinceTick.restart()); });
  QEventLoop untilBuilt;
  QObject::connect(window.get(), &Form1::buildFinished, &untilBuilt, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  ticker.start();
  sinceTick.start();
  press(*window, "Build_OK");  // what the click itself takes counts as a gap too
  if (window->building()) untilBuilt.exec();
  run.longestGapMs = std::max(run.longestGapMs, sinceTick.elapsed());
  run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  run.lastLine = lastLine(*window);
  return run;
}

QStringList packArguments(const BenchmarkInputs& inputs, const QString& directory, int level) {
  return {"-q",
          "-C",
          directory,
          "-l",
          QString::number(level),
          QString::fromStdString(inputs.map.string()),
          QString::fromStdString(inputs.screenshot.string())};
}

QString packProgram() {
  return QCoreApplication::applicationDirPath() + "/../cratewright-pack";
}

double buildWithPack(const BenchmarkInputs& inputs, const QString& directory, int level) {
  QProcess pack;
  QElapsedTimer clock;
  clock.start();
  pack.start(packProgram(), packArguments(inputs, directory, level));
  pack.waitForFinished(-1);
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  return pack.exitStatus() == QProcess::NormalExit && pack.exitCode() == 0 ? seconds : -1;
}

int timeBuilds(const BenchmarkInputs& inputs, const QTemporaryDir& work, std::uint64_t mapMiB) {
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

// Seconds from Exit, pressed `after` seconds into the window's build, until
// the window is gone; nothing when the build ended before the press.
std::optional<double> stopWindow(const BenchmarkInputs& inputs, const QString& appDir, int level, double after) {
  std::unique_ptr<Form1> window = readyWindow(inputs, appDir, level);
  QElapsedTimer clock;
  press(*window, "Build_OK");
  QTimer::singleShot(static_cast<int>(after * 1000), [&] {
    if (!window->building()) return QCoreApplication::quit();
    clock.start();
    press(*window, "Close_PK3");
  });
  // Exit quits the application once the build has stopped; the window is gone when destroyed.
  QApplication::exec();
  window.reset();
  if (!clock.isValid()) return std::nullopt;
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Seconds from SIGINT, sent `after` seconds into cratewright-pack's build,
// until it has ended with the interruption's status; nothing when it ended
// before the signal or otherwise.
std::optional<double> stopPack(const BenchmarkInputs& inputs, const QString& directory, int level, double after) {
  QProcess pack;
  pack.start(packProgram(), packArguments(inputs, directory, level));
  if (pack.waitForFinished(static_cast<int>(after * 1000))) return std::nullopt;
  QElapsedTimer clock;
  clock.start();
  ::kill(static_cast<pid_t>(pack.processId()), SIGINT);
  pack.waitForFinished(-1);
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  if (pack.exitStatus() != QProcess::NormalExit || pack.exitCode() != 128 + SIGINT) return std::nullopt;
  return seconds;
}

QString longest(const std::optional<double>& seconds) {
  return seconds ? QString::number(*seconds, 'f', 2) : QStringLiteral("-");
}

int timeStops(const BenchmarkInputs& inputs, const QTemporaryDir& work, std::uint64_t mapMiB) {
  // Into the map's deflating at the fast levels, and well into it at the slow ones.
  const double delays[] = {0.5, 1.5, 4.0};
  std::printf("map %llu MiB; Exit (SIGINT) %.1f s, %.1f s and %.1f s into the build; goal: gone within 1 s\n",
              static_cast<unsigned long long>(mapMiB), delays[0], delays[1], delays[2]);
  std::printf("%-6s %24s %30s\n", "level", "longest Exit to gone (s)", "longest SIGINT to pack's end (s)");
  for (int level = 1; level <= 9; ++level) {
    std::optional<double> window;
    std::optional<double> pack;
    for (const double after : delays) {
      const QString folder = work.filePath("stop" + QString::number(level) + "-" + QString::number(after));
      QDir(folder).removeRecursively();
      QDir().mkpath(folder + "/window");
      QDir().mkpath(folder + "/pack");
      if (const auto seconds = stopWindow(inputs, folder + "/window", level, after)) {
        window = std::max(window.value_or(0), *seconds);
      }
      // A unit the window dropped may still be running on its own; let it end first.
      QThread::sleep(5);
      if (const auto seconds = stopPack(inputs, folder + "/pack", level, after)) {
        pack = std::max(pack.value_or(0), *seconds);
      }
    }
    std::printf("CMP%-3d %24s %30s\n", level, qPrintable(longest(window)), qPrintable(longest(pack)));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments().mid(1);
  const bool stops = arguments.removeAll("--stop") > 0;
  const std::uint64_t mapMiB = arguments.isEmpty() ? (stops ? 200 : 64) : arguments.first().toULongLong();
  const QTemporaryDir work;
  const BenchmarkInputs inputs =
      writeBenchmarkInputs(std::filesystem::path(work.path().toStdString()) / "inputs", mapMiB << 20);
  return stops ? timeStops(inputs, work, mapMiB) : timeBuilds(inputs, work, mapMiB);
}
