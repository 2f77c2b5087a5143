#pragma once

// The window's controls and commands by number, for its own code and for
// whatever drives it from outside (the tests).
enum ControlId : int {
  kLabel1 = 1001,
  kSS_Pick,
  kSS,
  kLabel2,
  kBSP_Pick,
  kBSP,
  kLabel3,
  kAr_Edit,
  kLabel4,
  kMapname,
  kLabel5,
  kMapdes,
  kLabel6,
  kGametype,
  kMake_Script,
  kSS_Ex,
  kFrame2,
  kOverW,
  kPack_Custom,
  kOption1,  // kOption1 + n - 1 is CMPn
  kBuild_OK = kOption1 + 9,
  kOpen_P,
  kSAve_P,
  kClose_PK3,
  kDebug_Out,
  // The log's context menu.
  kCopyCommand = 1101,
  kCopyAllCommand,
  // The menu bar's "Game" menu; its "File" menu sends the project buttons' and Exit's numbers.
  kSetGameCommand = 1201,
  kTestGameCommand,
  kCheckGameCommand,
};

// The window's class, by which it can be found.
inline constexpr wchar_t kWindowClass[] = L"Cratewright.Form1";
