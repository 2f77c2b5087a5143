/*
 * Records a map in the window's state and derives the work name from its file name.
 */
#include "project/MapPick.h"

#include "inputs/InputCheck.h"
#include "inputs/WorkName.h"

bool pickMap(FilePicker& fPicker, ProjectState& state, P1& log) {
  const std::string chosen = askForFile(fPicker, "Set your BSP file", state.App_Dir, "*.bsp");
  if (chosen.empty()) {
    log.Deb("No BSP file set.");
    return false;
  }
  setMap(chosen, state, log);
  return true;
}

// Every map set derives Work_Name again, replacing a name set by "Write arena file"; ".../dm7.bsp"
// gives "dm7". The input check only logs a warning, and the map stays recorded.
void setMap(const std::string& path, ProjectState& state, P1& log) {
  state.BSP_File = path;
  log.Deb("BSP file set.");
  state.Work_Name = workNameFromMapPath(path);
  log.Deb("Work name: " + state.Work_Name);
  if (const auto warning = checkInput(path, Member::Map)) log.Deb(warning->line);
}
