/*
 * Works out which game setup applies, then tries a freshly built package in the game. The trial
 * checks the data folder and plans the install. It then warns about packages that would hide this
 * one, copies the package in, and starts the game on the map. Each step writes to the done or
 * problems log, and the first step that fails ends the trial with false. A dry run still plans the
 * install, so refusals show, but it writes "Would …" lines instead of copying or starting
 * anything.
 */
#include "game/GameTrial.h"

#include <cerrno>

#include "game/GameCommand.h"
#include "game/HidingLines.h"
#include "game/PackageInstall.h"
#include "io/FileError.h"
#include "io/PathText.h"

namespace {

const std::string& firstGiven(const std::string& a, const std::string& b, const std::string& c) {
  // The first non-empty of the three wins: given "", project "q3.exe" and settings "other" give
  // "q3.exe".
  return !a.empty() ? a : !b.empty() ? b : c;
}

std::string inQuotes(const std::string& text) {
  return '"' + text + '"';
}

bool startGame(const GameTrial& trial, const TrialLines& lines) {
  const std::string& program = trial.game.program;
  if (program.empty()) {
    lines.problems.Deb("Could not start the game: no game program is set; " + trial.remedy + ".");
    return false;
  }
  const auto command = gameCommand(program, trial.workName, trial.game.arguments);
  if (!command) {
    // gameCommand gives nothing when the program cannot be found, so the system's wording for
    // ENOENT is used as the reason.
    lines.problems.Deb("Could not start the game " + inQuotes(program) + ": " + systemReason(ENOENT) + ".");
    return false;
  }
  const std::string where = " the game in " + inQuotes(command->folder) + ": " + commandText(*command);
  if (trial.dryRun) {
    lines.done.Deb("Would start" + where);
    return true;
  }
  lines.done.Deb("Starting" + where);
  const GameStart start = startDetached(*command, kQuickExitMilliseconds, trial.stop);
  // NotStarted breaks out to the line after the switch, which reports the system's reason.
  switch (start.ending) {
    case GameStart::Ending::Running:
      return true;
    case GameStart::Ending::EndedEarly:
      lines.problems.Deb("The game " + inQuotes(command->program) + " ended at once with status " +
                         std::to_string(start.status) + ": its own console or log says why.");
      return false;
    case GameStart::Ending::NotStarted:
      break;
  }
  lines.problems.Deb("Could not start the game " + inQuotes(command->program) + ": " + start.reason + ".");
  return false;
}

}  // namespace

GameSetup chooseGame(const GameSetup& given, const GameSetup& project, const GameSetup& settings) {
  // A project or settings file written by hand may name the game with "/".
  return {.program = systemPath(firstGiven(given.program, project.program, settings.program)),
          .dataFolder = systemPath(firstGiven(given.dataFolder, project.dataFolder, settings.dataFolder)),
          .arguments = firstGiven(given.arguments, project.arguments, settings.arguments)};
}

bool tryInGame(const GameTrial& trial, FileSystem& files, const TrialLines& lines) {
  if (trial.game.dataFolder.empty()) {
    lines.problems.Deb("Not installed: the game's data folder is not set; " + trial.remedy + ".");
    return false;
  }
  const InstallPlan plan = planInstall(trial.package, trial.game.dataFolder, trial.workName);
  if (plan.refusal) {
    lines.problems.Deb(*plan.refusal);
    return false;
  }
  if (trial.dryRun) {
    lines.done.Deb(wouldInstallLine(plan, trial.package));
  } else {
    // What hides the package is told, and the test goes on: the mapper sees
    // the rest of the map meanwhile.
    for (const std::string& line : hidingLines(trial.package, plan, trial.workName)) lines.problems.Deb(line);
    const InstallOutcome installed = installPackage(plan, trial.package, files);
    (installed.installed ? lines.done : lines.problems).Deb(installed.line);
    if (!installed.installed) return false;
  }
  // Short-circuit: with Steps::Install the game is never started. A dry run also reaches
  // startGame, which then only says what would run.
  return trial.steps == GameTrial::Steps::Install || startGame(trial, lines);
}
