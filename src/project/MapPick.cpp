#include "project/MapPick.h"

#include "inputs/InputCheck.h"
#include "inputs/WorkName.h"

bool pickMap(FilePicker& fPicker, ProjectState& state, P1& log) {
  const std::string chosen = askForFile(fPicker, "Set your BSP file", state.App_Dir, "*.bsp");
  if (chosen.empty()) {
    log.Deb("No BSP file set.");
    return false;
  }
  state.BSP_File = chosen;
  log.Deb("BSP file set.");
  state.Work_Name = workNameFromMapPath(chosen);
  log.Deb("Work name: " + state.Work_Name);
  if (const auto warning = checkInput(chosen, Member::Map)) log.Deb(warning->line);
  return true;
}
