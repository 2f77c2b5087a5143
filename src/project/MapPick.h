#pragma once

#include "project/FilePicker.h"
#include "project/ProjectState.h"
#include "log/P1.h"

// Asks for the map. On a pick, records it in BSP_File and derives Work_Name;
// returns false (and changes nothing) when the dialog was cancelled.
bool pickMap(FilePicker& fPicker, ProjectState& state, P1& log);
