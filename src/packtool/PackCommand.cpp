#include "PackCommand.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "ConsoleLog.h"
#include "cmdline/PrintLine.h"
#include "cmdline/TerminalProgress.h"
#include "game/GameSettings.h"
#include "inputs/InputCheck.h"
#include "io/PathText.h"
#include "makepk3/MakePk3.h"
#include "makepk3/ProjectJob.h"
#include "package/BuildPaths.h"
#include "zip/XZip.h"

namespace {

// The arena file: the given one as it is, the project's script as the window
// packs its editor's text, or one composed the way "Write arena file"
// composes it.
ArenaSource arenaSourceOf(const PackOptions& options) {
  if (options.arenaFile) return ArenaFileToPack{*options.arenaFile};
  if (!options.project.arenaText.empty()) return ArenaEditorText{options.project.arenaText};
  return options.project.fields;
}

PackJob jobOf(const PackOptions& options, const std::string& directory) {
  PackJob job = packJobFor(options.project, directory, arenaSourceOf(options),
                           {.packCustomFiles = "add --assets to pack",
                            .emptyArena = "give the arena's fields (-d, -t) or a script that is not empty (--arena)"});
  job.request.stagedArenaIsProjects = options.buildsTheProject;
  if (job.customFiles) {
    job.customFiles = CustomFilesChoice{.dataFolder = options.dataFolder, .strict = options.strict, .why = options.why};
  }
  if (!options.bases.empty()) job.bases = options.bases;
  job.dryRun = options.dryRun;
  return job;
}

// The window's warnings at the pick, for files that are not what the game
// needs. One that cannot be read at all is left to the build, which says why.
void warnAboutInputs(const Project& project, std::ostream& err) {
  for (const auto& [path, role] :
       {std::pair{&project.map, Member::Map}, std::pair{&project.screenshot, Member::Screenshot}}) {
    if (const auto warning = checkInput(*path, role); warning && !warning->unreadable) printLine(err, warning->line);
  }
}

// --install and --play, after a build (or a dry run) that went.
int tryTheGame(const PackOptions& options, const std::string& appDir, FileSystem& files, std::ostream& out,
               std::ostream& err) {
  if (!options.gameSteps) return 0;
  const GameSettingsRead settings = readGameSettings();
  if (settings.problem) printLine(err, *settings.problem);
  const GameTrial trial{
      .game = chooseGame(options.game, options.project.game, settings.game),
      .steps = *options.gameSteps,
      .package = packagePath(appDir, options.project.workName),
      .workName = options.project.workName,
      .dryRun = options.dryRun,
      .remedy = "give --game-data DIR and --game PROGRAM, or set the game in the window",
  };
  ConsoleLog done(out, options.quiet);
  ConsoleLog problems(err, false);
  out.flush();
  return tryInGame(trial, files, {done, problems}) ? 0 : 1;
}

}  // namespace

int runPackCommand(const PackOptions& options, FileSystem& files, std::ostream& out, std::ostream& err,
                   bool errIsTerminal, std::stop_token interruption) {
  std::string appDir = options.directory;
  if (appDir.empty()) {
    std::error_code error;
    appDir = utf8Path(std::filesystem::current_path(error));
    if (error) {
      printLine(err, "Build failed: the current folder cannot be used: " + error.message() + ".");
      return 1;
    }
  }
  if (!options.quiet) {
    for (const std::string& warning : options.warnings) printLine(err, warning);
    warnAboutInputs(options.project, err);
  }
  std::optional<TerminalProgress> progress;
  if (errIsTerminal && !options.quiet) progress.emplace(err);
  TerminalProgress* const shown = progress ? &*progress : nullptr;
  ConsoleLog printed(out, options.quiet, shown);
  ConsoleLog failures(err, false, shown);
  ConsoleBuildLog log(printed, failures);
  WorkWatch watch{std::move(interruption), {}};
  if (progress) watch.progress = [&progress](std::uint64_t done, std::uint64_t total) { progress->show(done, total); };
  XZip zip;
  const BuildOutcome outcome = makePk3(jobOf(options, appDir), files, zip, log, watch);
  if (progress) progress->wipe();
  if (!outcome.packaged()) return 1;
  // A package the check finds wanting still goes into the game: the map's
  // author is the one to see what a player would meet.
  const int tried = tryTheGame(options, appDir, files, out, err);
  return outcome.packageHasErrors ? 1 : tried;
}
