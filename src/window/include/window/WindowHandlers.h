#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileSystem.h"
#include "project/FilePicker.h"
#include "project/ProjectInUse.h"
#include "project/ProjectState.h"
#include "project/ScreenshotPreview.h"
#include "projectfile/GameSetup.h"
#include "window/ActivityLog.h"
#include "window/BackgroundBuild.h"
#include "window/PostToWindow.h"
#include "window/WindowControls.h"
#include "zip/PackageWriter.h"

struct OpenedProject;

// The outside world a window works through. The toolkit's window gives the
// dialog, the program's folder and the browser; an empty files or newZip gets
// the real one.
struct WindowPlatform {
  std::unique_ptr<FilePicker> fPicker;
  std::unique_ptr<FileSystem> files;
  std::function<std::unique_ptr<PackageWriter>()> newZip;
  std::function<std::string()> programFolder;
  // The system's browser opened on a page on disk: why it could not be, or nothing.
  std::function<std::optional<std::string>(const std::string& page)> openInBrowser = nullptr;
};

// What every control of the window does when clicked, whichever toolkit draws
// it: the handlers gather what the controls show, call the action, and show
// what came back. "Make PK3" runs off the event thread; while it runs, a click
// that would change its inputs or start another gets one line and does nothing.
class WindowHandlers {
 public:
  WindowHandlers(WindowControls& controls, ActivityLog& log, ScreenshotPreview& preview, WindowPlatform platform,
                 PostToWindow post);

  // The banner naming the toolkit ("Qt 6.4.2"), the placeholder picture, and
  // the folder the window works in.
  void Form_Load(std::string_view toolkit);
  void BSP_Pick_Click();
  void SS_Pick_Click();
  void Make_Script_Click();
  void Build_OK_Click();
  void Open_P_Click();
  void sAve_P_Click();
  // The "Game" menu: the game's program and data folder, asked for through the
  // file dialog and stored in the settings file; "Make PK3", then the package
  // into the game and the game started on the map, off the event thread; the
  // check over the game's data folder, and its report as a page in the
  // work folder, opened in the system's browser.
  void Set_Game_Click();
  void Test_Game_Click();
  void Check_Game_Click();
  void Open_Check_Page_Click();
  // "Exit" or closing the window: true when the window may close now. During a
  // build it says at once that it stops the build, asks the build to stop at
  // its next safe point, and the window quits once the build has ended.
  bool exitAsked();

  // Files dropped on the window, each in turn: a map or a screenshot is
  // picked as its "Set" would pick it, a project opened as "Open Project"
  // opens it, with the same lines; any other file is one line.
  void filesDropped(const std::vector<std::string>& paths);
  // The window's command line after the program: none, or one file taken as a
  // dropped one is. More are one line, after the first is taken.
  void commandLine(const std::vector<std::string>& arguments);

  const ProjectState& state() const { return state_; }
  // From "Make PK3" until its last line is shown.
  bool building() const { return building_; }
  // Told after a build's last line is shown.
  std::function<void()> buildFinished;

 private:
  bool refusedWhileBuilding();
  void takeFile(const std::string& path);
  void showOpenedProject(const OpenedProject& opened);
  void showMap();
  PackJob shownJob() const;
  void showBuildResult(const BuildOutcome& outcome);
  // The game as the settings file names it; a settings file that cannot be
  // read is one line.
  GameSetup storedGame();
  // The game as the opened project and the settings file name it.
  GameSetup gameInUse();
  void showProjectCaption();
  // Project dialogs start where the last project was opened or saved.
  std::string projectDialogFolder() const;

  WindowControls& controls_;
  ActivityLog& log_;
  ScreenshotPreview& preview_;
  WindowPlatform platform_;
  ProjectState state_;
  ProjectInUse project_;   // the project last opened or saved, if any
  GameSetup projectGame_;  // the opened project's own game, saved with it again
  std::string checkPage_;  // the last check of the game's folder as a page
  bool building_ = false;
  bool exitWhenBuilt_ = false;
  BackgroundBuild build_;  // last: a running build stops before what it uses goes
};
