#pragma once

#include <cstddef>
#include <string_view>

#include "window/WindowLayout.h"

// A control's number: the first control's, then one more for each row of the
// layout; a name that no row has stops the build.
inline constexpr int kFirstControlId = 1001;

consteval int controlId(std::string_view name) {
  for (std::size_t row = 0; row < std::size(kWindowControls); ++row) {
    if (name == kWindowControls[row].name) return kFirstControlId + static_cast<int>(row);
  }
  throw "no control of that name";
}

inline int controlId(const ControlDescription& control) {
  return kFirstControlId + static_cast<int>(&control - kWindowControls);
}

// The controls and commands the window's code and whatever drives it from
// outside (the tests) name.
enum ControlId : int {
  kSS_Pick = controlId("SS_Pick"),
  kSS = controlId("SS"),
  kBSP_Pick = controlId("BSP_Pick"),
  kBSP = controlId("BSP"),
  kAr_Edit = controlId("Ar_Edit"),
  kMapname = controlId("mapname"),
  kMapdes = controlId("mapdes"),
  kGametype = controlId("gametype"),
  kMake_Script = controlId("Make_Script"),
  kSS_Ex = controlId("SS_Ex"),
  kOverW = controlId("OverW"),
  kPack_Custom = controlId("Pack_Custom"),
  kOption1 = controlId("Option1"),  // kOption1 + n - 1 is CMPn
  kBuild_OK = controlId("Build_OK"),
  kOpen_P = controlId("Open_P"),
  kSAve_P = controlId("sAve_P"),
  kClose_PK3 = controlId("Close_PK3"),
  kDebug_Out = controlId("Debug_Out"),
  // The log's context menu.
  kCopyCommand = 1101,
  kCopyAllCommand,
  // The menu bar's "Game" menu; its "File" menu sends the project buttons' and Exit's numbers.
  kSetGameCommand = 1201,
  kTestGameCommand,
  kCheckGameCommand,
  kOpenCheckPageCommand,
};

static_assert(controlId("Option9") == kOption1 + 8, "CMP1 to CMP9 are rows one after another");

// The window's class, by which it can be found.
inline constexpr wchar_t kWindowClass[] = L"Cratewright.Form1";
