/*
 * Asks where to save the project and writes it there. The chosen path is returned only when the
 * write succeeded, and each outcome is logged.
 */
#include "project/SaveProject.h"

#include "projectfile/ProjectFile.h"

std::optional<std::string> saveProject(const Project& project, FilePicker& fPicker, const std::string& initDir,
                                       FileSystem& files, P1& log) {
  const std::string chosen = askForFile(fPicker, "Save your project", initDir, kProjectPattern, DialogPurpose::Save);
  if (chosen.empty()) {
    log.Deb("No project file set.");
    return std::nullopt;
  }
  try {
    // A ProjectFileError is caught and logged, so the failure goes no further and the caller gets
    // nothing.
    writeProjectFile(chosen, project, files);
  } catch (const ProjectFileError& failure) {
    log.Deb(std::string("Project not saved: ") + failure.what() + ".");
    return std::nullopt;
  }
  log.Deb("Project saved: " + chosen);
  return chosen;
}
