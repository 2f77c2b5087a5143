/*
 * Opens a saved project. askForProject asks for the file and openProjectFile reads it.
 * takeProjectInputs then puts its map, screenshot and work name into the window's state, and
 * projectOpenedLine gives the closing line. Read failures are logged and yield nothing, so no
 * exception leaves these functions.
 */
#include "project/OpenProject.h"

#include "project/MapPick.h"
#include "project/ScreenshotPick.h"
#include "projectfile/ProjectFile.h"

std::optional<OpenedProject> askForProject(FilePicker& fPicker, const std::string& initDir, const FileSystem& files,
                                           P1& log) {
  const std::string chosen = askForFile(fPicker, "Open your project", initDir, kProjectPattern);
  if (chosen.empty()) {
    log.Deb("No project file set.");
    return std::nullopt;
  }
  return openProjectFile(chosen, files, log);
}

std::optional<OpenedProject> openProjectFile(const std::string& path, const FileSystem& files, P1& log) {
  try {
    ProjectRead read = readProjectFile(path, files);
    // Unknown keys do not refuse the project; they are only logged.
    if (!read.unknownKeys.empty()) log.Deb(unknownKeysLine(path, read.unknownKeys));
    return OpenedProject{path, std::move(read.project)};
  } catch (const ProjectFileError& failure) {
    log.Deb(std::string("Project not opened: ") + failure.what() + ".");
    return std::nullopt;
  }
}

// The map is set before the screenshot because setScreenshot records the BSP_File of that moment.
// Setting the screenshot first would make screenshotChosenBeforeMap true for the project's own
// pair.
void takeProjectInputs(const Project& project, ScreenshotPreview& preview, ProjectState& state, P1& log) {
  if (project.map.empty()) {
    state.BSP_File.clear();
    state.Work_Name.clear();
  } else {
    setMap(project.map, state, log);
  }
  if (project.screenshot.empty()) {
    state.SS_File.clear();
    preview.showPlaceholder();
  } else {
    setScreenshot(project.screenshot, preview, state, log);
  }
  // "Write arena file" may have named the work after the map name instead.
  if (state.Work_Name != project.workName) {
    state.Work_Name = project.workName;
    log.Deb("Work name: " + state.Work_Name);
  }
}

std::string projectOpenedLine(const std::string& path) {
  return "Project opened: " + path;
}
