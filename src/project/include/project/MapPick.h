#pragma once

#include "log/P1.h"
#include "project/FilePicker.h"
#include "project/ProjectState.h"

// Asks for the map. On a pick, records it in BSP_File and derives Work_Name,
// warning when the file cannot be read or is no compiled map; returns false
// (and changes nothing) when the dialog was cancelled.
bool pickMap(FilePicker& fPicker, ProjectState& state, P1& log);

// The same for a map already chosen.
void setMap(const std::string& path, ProjectState& state, P1& log);
