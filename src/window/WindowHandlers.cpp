/*
 * Handles the window's commands: choosing the map and screenshot, writing the arena script,
 * building or building then playing in the background, setting and checking the game, opening and
 * saving projects, and taking files dropped or named on the command line. The handlers share
 * ProjectState, the open project's record and the building_ flag. While a build runs, picking,
 * script writing, opening, dropping and building are refused. showBuildResult, posted back when
 * the build ends, clears the flag and quits if closing was asked meanwhile.
 */
#include "window/WindowHandlers.h"

#include <filesystem>
#include <utility>

#include "check/ReportPage.h"
#include "game/GameCommand.h"
#include "game/GameFolderCheck.h"
#include "game/GameSettings.h"
#include "game/GameTrial.h"
#include "inputs/InputCheck.h"
#include "io/DiskFileSystem.h"
#include "io/FileError.h"
#include "io/PathText.h"
#include "makepk3/ProjectJob.h"
#include "package/BuildPaths.h"
#include "project/ArenaWrite.h"
#include "project/MapPick.h"
#include "project/OpenProject.h"
#include "project/ProjectCaption.h"
#include "project/SaveProject.h"
#include "project/ScreenshotPick.h"
#include "resources/ArenaTemplate.h"
#include "window/Banner.h"
#include "window/CompressionLevel.h"
#include "window/GivenFile.h"
#include "window/WorkFolder.h"
#include "zip/XZip.h"

namespace {

// How the window's user sets the game.
constexpr char kSetTheGame[] = "choose \"Set the game…\" in the Game menu";

// What the window shows at once when it is asked to close during a build,
// before the build stops at its next safe point.
constexpr char kStoppingTheBuild[] = "Stopping the build…";

// Where "Open the check's page" writes the page, in the work folder: the last
// check's, kept for whoever it is sent to.
constexpr char kCheckPageName[] = "game-folder-check.html";

// What the window shows, as the project "Save Project" writes and "Make PK3" builds.
Project shownProject(const ProjectState& state, const WindowControls& controls, const GameSetup& game) {
  // Designated initializers must follow Project's member order. The level is the highest ticked
  // CMP box, 0 when none. The game is the open project's, not the stored settings.
  return {.map = state.BSP_File,
          .screenshot = state.SS_File,
          .workName = state.Work_Name,
          .fields = controls.arenaFields(),
          .arenaText = controls.arenaEditorLines(),
          .level = compressionLevel(controls.tickedOptions()),
          .deleteDuplicates = controls.deleteDuplicatesTicked(),
          .packCustomFiles = controls.packCustomFilesTicked(),
          .game = game};
}

// A path typed in a terminal may be relative to the folder it was typed in;
// the window keeps and shows it whole, as its dialogs give paths.
std::string absoluteFromHere(const std::string& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(fileSystemPath(path), error);
  return error ? path : utf8Path(whole);
}

}  // namespace

WindowHandlers::WindowHandlers(WindowControls& controls, ActivityLog& log, ScreenshotPreview& preview,
                               WindowPlatform platform, PostToWindow post)
    : controls_(controls), log_(log), preview_(preview), platform_(std::move(platform)), build_(std::move(post)) {
  // Parts the caller leaves empty get the disk file system and a fresh XZip writer for each build.
  if (!platform_.files) platform_.files = std::make_unique<DiskFileSystem>();
  if (!platform_.newZip) platform_.newZip = [] { return std::make_unique<XZip>(); };
}

void WindowHandlers::Form_Load(std::string_view toolkit) {
  for (const std::string& line : startupBanner(toolkit, packingLibraries())) log_.Deb(line);
  preview_.showPlaceholder();
  // App_Dir is the folder later dialogs, packages and the check page start from. When the
  // program's folder was unfit, the note says why another was chosen.
  const WorkFolder folder = workFolderFor(platform_.programFolder());
  state_.App_Dir = folder.path;
  if (folder.note) log_.Deb(*folder.note);
}

void WindowHandlers::BSP_Pick_Click() {
  // The guard runs first, so no picker opens during a build; the view updates only when a map was
  // taken.
  if (refusedWhileBuilding() || !pickMap(*platform_.fPicker, state_, log_)) return;
  showMap();
}

void WindowHandlers::SS_Pick_Click() {
  if (!refusedWhileBuilding() && pickScreenshot(*platform_.fPicker, preview_, state_, log_)) {
    controls_.showScreenshotFile(state_.SS_File);
  }
}

void WindowHandlers::showMap() {
  controls_.showMapFile(state_.BSP_File);
  controls_.showMapName(state_.Work_Name);
  showProjectCaption();
}

void WindowHandlers::Make_Script_Click() {
  if (refusedWhileBuilding()) return;
  const auto script = writeArenaScript(arenaTemplate(), controls_.arenaFields(), state_, log_);
  // With no script written, the editor keeps its text and the caption is left as it was.
  if (!script) return;
  controls_.showArenaScript(*script);
  showProjectCaption();
}

PackJob WindowHandlers::shownJob() const {
  const Project shown = shownProject(state_, controls_, projectGame_);
  // The three texts name the control that supplies each input the job may lack.
  PackJob job = packJobFor(shown, state_.App_Dir, ArenaEditorText{shown.arenaText},
                           {.packCustomFiles = "tick \"Pack custom files\" to pack",
                            .emptyArena = "press \"Write arena file\"",
                            .emptyWorkName = "pick the map with \"Set\" beside \"BSP map:\" first"});
  // The job is built from the controls, whatever the project on disk holds; project_ only decides
  // stagedArenaIsProjects.
  job.request.stagedArenaIsProjects = project_.builds(state_.Work_Name);
  job.screenshotChosenBeforeMap = screenshotChosenBeforeMap(state_);
  return job;
}

void WindowHandlers::Build_OK_Click() {
  if (refusedWhileBuilding()) return;
  // Set before start, so any command arriving before the result is refused. showBuildResult,
  // posted after the build's last line, clears it.
  building_ = true;
  build_.start(shownJob(), *platform_.files, platform_.newZip(), log_,
               [this](const BuildOutcome& outcome) { showBuildResult(outcome); });
}

void WindowHandlers::Test_Game_Click() {
  if (refusedWhileBuilding()) return;
  PackJob job = shownJob();
  GameTrial trial{.game = gameInUse(),
                  .steps = GameTrial::Steps::InstallAndPlay,
                  .package = packagePath(state_.App_Dir, job.request.Work_Name),
                  .workName = job.request.Work_Name,
                  .dryRun = false,
                  .remedy = kSetTheGame};
  building_ = true;
  build_.start(
      std::move(job), *platform_.files, platform_.newZip(), log_,
      [this](const BuildOutcome& outcome) { showBuildResult(outcome); },
      [trial, &files = *platform_.files](P1& log, std::stop_token stop) mutable {
        trial.stop = std::move(stop);
        tryInGame(trial, files, {log, log});
      });
}

void WindowHandlers::Set_Game_Click() {
  GameSetup game = storedGame();
  // The program dialog starts beside the stored program, or in the work folder when none is
  // stored.
  const std::string program =
      askForFile(*platform_.fPicker, "Choose the game's program",
                 game.program.empty() ? state_.App_Dir : parentFolder(game.program), gameProgramPattern());
  if (program.empty()) return log_.Deb("The game is not set.");
  const std::string archive =
      askForFile(*platform_.fPicker, "Choose one of the game's own .pk3 archives, in its data folder",
                 game.dataFolder.empty() ? parentFolder(program) : game.dataFolder, "*.pk3");
  if (archive.empty()) return log_.Deb("The game is not set.");
  game.program = program;
  game.dataFolder = parentFolder(archive);
  // If writing fails, the failure is logged and nothing is kept, since game is only a local copy.
  try {
    const std::string saved = writeGameSettings(game);
    log_.Deb("Game set: \"" + game.program + "\", its data folder \"" + game.dataFolder + "\" (kept in \"" + saved +
             "\").");
  } catch (const std::exception& failure) {
    log_.Deb("The game is not set: " + std::string(failure.what()) + ".");
  }
}

void WindowHandlers::Check_Game_Click() {
  const GameSetup game = gameInUse();
  if (game.dataFolder.empty()) {
    return log_.Deb("Could not check the game's folder: it is not set; " + std::string(kSetTheGame) + ".");
  }
  GameFolderCheck check = checkGameFolder(game.dataFolder);
  for (const std::string& line : check.lines) log_.Deb(line);
  // A check that could not run leaves no page: an older one would pass for it.
  checkPage_ = std::move(check.page);
  if (!checkPage_.empty()) {
    log_.Deb("To see the check as a page in the browser, choose \"Open the check's page\" in the Game menu.");
  }
}

void WindowHandlers::Open_Check_Page_Click() {
  if (checkPage_.empty()) {
    return log_.Deb("No check to open: choose \"Check the game's folder\" in the Game menu first.");
  }
  const std::string path = joinedPath(state_.App_Dir, kCheckPageName);
  try {
    writeReportPage(path, checkPage_);
  } catch (const FileError& failure) {
    return log_.Deb("Could not open the check's page: " + std::string(failure.what()) + ".");
  }
  if (const auto failure = platform_.openInBrowser(path)) {
    return log_.Deb("Could not open the check's page \"" + path + "\" in the browser: " + *failure + ".");
  }
  log_.Deb("Opened the check's page \"" + path + "\" in the browser.");
}

GameSetup WindowHandlers::storedGame() {
  // Read afresh on each call, so Set_Game's changes apply at once. A read problem is logged and
  // the setup is still returned.
  GameSettingsRead settings = readGameSettings();
  if (settings.problem) log_.Deb(*settings.problem);
  return std::move(settings.game);
}

GameSetup WindowHandlers::gameInUse() {
  return chooseGame({}, projectGame_, storedGame());
}

void WindowHandlers::showBuildResult(const BuildOutcome& outcome) {
  // The running step's figure ends first. building_ is then cleared before buildFinished runs, so
  // that callback may start new work.
  log_.endProgress();
  if (outcome.screenshotStaged) preview_.showPlaceholder();
  building_ = false;
  if (buildFinished) buildFinished();
  // A close deferred by exitAsked happens only here, after the stopped build's outcome has
  // arrived.
  if (exitWhenBuilt_) controls_.quit();
}

bool WindowHandlers::refusedWhileBuilding() {
  if (!building_) return false;
  log_.Deb("A build is running: wait until it has finished.");
  return true;
}

void WindowHandlers::Open_P_Click() {
  if (refusedWhileBuilding()) return;
  if (const auto opened = askForProject(*platform_.fPicker, projectDialogFolder(), *platform_.files, log_)) {
    showOpenedProject(*opened);
  }
}

void WindowHandlers::showOpenedProject(const OpenedProject& opened) {
  const Project& project = opened.project;
  // takeProjectInputs fills state_ first, so the file lists below show the project's paths as
  // state_ now holds them.
  takeProjectInputs(project, preview_, state_, log_);
  controls_.showMapFile(state_.BSP_File);
  controls_.showScreenshotFile(state_.SS_File);
  controls_.showArenaFields(project.fields);
  controls_.showArenaScript(project.arenaText);
  controls_.tickOption(project.level);
  controls_.tickDeleteDuplicates(project.deleteDuplicates);
  controls_.tickPackCustomFiles(project.packCustomFiles);
  projectGame_ = project.game;
  showProjectCaption();
  // Recorded last: it sets where project dialogs open and lets shownJob match the open project to
  // the shown work name.
  project_ = {opened.path, project.workName};
  log_.Deb(projectOpenedLine(opened.path));
}

void WindowHandlers::filesDropped(const std::vector<std::string>& paths) {
  // The check sits inside the loop. An empty drop logs nothing, and a drop during a build logs one
  // refusal and stops.
  for (const std::string& path : paths) {
    if (refusedWhileBuilding()) return;
    takeFile(path);
  }
}

void WindowHandlers::commandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return;
  // Only the first argument is opened, made absolute. The rest are listed in one line: arguments a
  // b c give not opened: "b", "c".
  takeFile(absoluteFromHere(arguments.front()));
  if (arguments.size() == 1) return;
  std::string left;
  for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
    left += (left.empty() ? "\"" : ", \"") + *argument + "\"";
  }
  log_.Deb("The window opens one file at start; not opened: " + left + ".");
}

void WindowHandlers::takeFile(const std::string& path) {
  const GivenFileKind kind = givenFileKind(path);
  if (kind == GivenFileKind::Project) {
    if (const auto opened = openProjectFile(path, *platform_.files, log_)) showOpenedProject(*opened);
    return;
  }
  if (kind == GivenFileKind::Other) return log_.Deb(notTakenLine(path));
  // A dialog offers only files that are there; a path from outside may name none.
  const Member role = kind == GivenFileKind::Map ? Member::Map : Member::Screenshot;
  // Only an unreadable file is refused; any other warning from checkInput still lets the file be
  // taken.
  if (const auto warning = checkInput(path, role); warning && warning->unreadable) {
    return log_.Deb("Not opened: \"" + path + "\" " + warning->reason + ".");
  }
  if (kind == GivenFileKind::Map) {
    setMap(path, state_, log_);
    showMap();
  } else {
    setScreenshot(path, preview_, state_, log_);
    controls_.showScreenshotFile(state_.SS_File);
  }
}

void WindowHandlers::sAve_P_Click() {
  const Project shown = shownProject(state_, controls_, projectGame_);
  // After a save, project_ records the path written and the work name saved, so a later build can
  // match them.
  if (const auto saved = saveProject(shown, *platform_.fPicker, projectDialogFolder(), *platform_.files, log_)) {
    project_ = {*saved, shown.workName};
  }
}

bool WindowHandlers::exitAsked() {
  // Returns whether the window may close now. During a build it asks the build to stop and keeps
  // the window open until showBuildResult quits it. The notice is logged on the first ask only.
  if (!building_) return true;
  if (!exitWhenBuilt_) log_.Deb(kStoppingTheBuild);
  exitWhenBuilt_ = true;
  build_.requestStop();
  return false;
}

void WindowHandlers::showProjectCaption() {
  controls_.showCaption(projectCaption(state_.Work_Name));
}

std::string WindowHandlers::projectDialogFolder() const {
  return project_.path.empty() ? state_.App_Dir : parentFolder(project_.path);
}
