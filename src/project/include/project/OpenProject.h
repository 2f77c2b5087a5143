#pragma once

#include <optional>
#include <string>

#include "io/FileSystem.h"
#include "log/P1.h"
#include "project/FilePicker.h"
#include "project/ProjectState.h"
#include "project/ScreenshotPreview.h"
#include "projectfile/Project.h"

struct OpenedProject {
  std::string path;
  Project project;
};

// The "Open Project" dialog and the reading of the file chosen, with a line
// for keys it ignores. Nothing, with one line saying why, when the dialog was
// cancelled or the project cannot be opened as a whole: a damaged file, or a
// map or screenshot that is no longer where it says, lies outside its folder,
// or is not a compiled map or a JPEG picture (see readProjectFile).
std::optional<OpenedProject> askForProject(FilePicker& fPicker, const std::string& initDir, const FileSystem& files,
                                           P1& log);

// The same for a project file already chosen.
std::optional<OpenedProject> openProjectFile(const std::string& path, const FileSystem& files, P1& log);

// Chooses the project's map and screenshot as their "Set" buttons do, with
// their lines, then takes its work name. A file left empty is unset.
void takeProjectInputs(const Project& project, ScreenshotPreview& preview, ProjectState& state, P1& log);

// The line that ends the opening, once every control shows the project.
std::string projectOpenedLine(const std::string& path);
