#include "PackCommand.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <variant>

#include "AssetsStep.h"
#include "ConsoleLog.h"
#include "TerminalProgress.h"
#include "check/PackageReview.h"
#include "inputs/ArenaScript.h"
#include "inputs/InputCheck.h"
#include "package/BuildPlan.h"
#include "package/PackageBuild.h"
#include "resources/ArenaTemplate.h"
#include "zip/XZip.h"
#include "io/PathText.h"

namespace {

// The arena file's bytes: the given file as it is, the project's script as the
// window packs its editor's text, or one composed the way "Write arena file"
// composes it.
std::string arenaScriptFor(const PackOptions& options, const ArenaFields& fields, const FileSystem& files) {
  if (options.arenaFile) return files.readAll(*options.arenaFile);
  if (options.arenaText) return arenaFileBytes(arenaScriptFromEditor(*options.arenaText));
  return arenaFileBytes(composeArenaScript(arenaTemplate(), fields));
}

// The window's warnings at the pick, for files that are not what the game
// needs. One that cannot be read at all is left to the build, which says why.
void warnAboutInputs(const PackOptions& options, std::ostream& err) {
  for (const auto& [path, role] :
       {std::pair{&options.map, Member::Map}, std::pair{&options.screenshot, Member::Screenshot}}) {
    if (const auto warning = checkInput(*path, role); warning && !warning->unreadable) err << warning->line << '\n';
  }
}

void printPlan(const BuildPlan& plan, std::ostream& out) {
  for (const BuildPlan::File& file : plan.staged)
    out << "Would stage " << file.path << " (" << file.bytes << " bytes)\n";
  for (const BuildPlan::File& entry : plan.entries) {
    out << "Would pack " << entry.path << " (" << entry.bytes << " bytes) into " << plan.package << '\n';
  }
}

}  // namespace

int runPackCommand(const PackOptions& options, FileSystem& files, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
  std::string appDir = options.directory;
  if (appDir.empty()) {
    std::error_code error;
    appDir = utf8Path(std::filesystem::current_path(error));
    if (error) {
      err << "Build failed: the current folder cannot be used: " << error.message() << ".\n";
      return 1;
    }
  }
  const std::string& workName = *options.name;
  BuildRequest request{.App_Dir = appDir,
                       .Work_Name = workName,
                       .SS_File = options.screenshot,
                       .BSP_File = options.map,
                       .arenaScript = {},
                       .deleteDuplicates = options.replace,
                       .level = options.level};
  const ArenaFields fields{options.mapName, options.description, options.types};
  try {
    request.arenaScript = arenaScriptFor(options, fields, files);
  } catch (const std::exception& failure) {
    err << "Build failed: " << failure.what() << ".\n";
    return 1;
  }
  if (!options.quiet) {
    for (const std::string& warning : options.warnings) err << warning << '\n';
    warnAboutInputs(options, err);
  }
  if (options.assets) {
    auto extras = findExtraEntries(options, out, err);
    if (!extras) return 1;
    request.extras = std::move(*extras);
  }

  if (options.dryRun) {
    const auto plan = planBuild(request, files);
    if (const auto* stop = std::get_if<std::string>(&plan)) {
      err << *stop << '\n';
      return 1;
    }
    if (!options.quiet) printPlan(std::get<BuildPlan>(plan), out);
    return 0;
  }

  request.reviewPackage = [&](const std::string& package) { return reviewWrittenPackage(package, options.bases); };
  std::optional<TerminalProgress> progress;
  if (errIsTerminal && !options.quiet) progress.emplace(err);
  ConsoleLog log(out, options.quiet, progress ? &*progress : nullptr);
  WorkWatch watch;
  if (progress) watch.progress = [&progress](std::uint64_t done, std::uint64_t total) { progress->show(done, total); };
  XZip zip;
  const BuildOutcome outcome = runBuild(request, files, zip, log, watch);
  if (progress) progress->wipe();
  if (outcome.packaged()) return 0;
  out.flush();
  err << outcome.line << '\n';
  return 1;
}
