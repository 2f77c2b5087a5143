#pragma once

// The window as it was drawn, once for both toolkits: every control with its
// place in twips (a twentieth of a point), its font, its place in the keyboard
// order and what it holds at start-up. Each window builds its widgets from
// these rows; adding a control is adding a row.
#include <cstddef>
#include <string_view>

#include "inputs/ArenaScript.h"

enum class ControlKind {
  Label,
  PushButton,
  FileList,  // a chosen file's path, one line high
  Log,       // the activity log
  Editor,    // many lines, no scroll bars
  Field,     // one line
  CheckBox,
  Option,   // the options form one group: ticking one clears the others
  Picture,  // stretched to its whole rectangle, proportions ignored
  Frame,    // a captioned box; the controls it holds are placed from its corner
};

enum class FontRole { Window, Heading, Log };

struct FontDescription {
  const char* face;
  double points;
  bool bold;
};

inline constexpr FontDescription fontOf(FontRole role) {
  switch (role) {
    case FontRole::Heading:
      return {"MS Sans Serif", 8.25, true};
    case FontRole::Log:
      return {"Tahoma", 9, true};
    case FontRole::Window:
      break;
  }
  return {"MS Sans Serif", 8.25, false};
}

struct TwipsRect {
  int left, top, width, height;
};

inline constexpr bool takesFocus(ControlKind kind) {
  return kind != ControlKind::Label && kind != ControlKind::Frame && kind != ControlKind::Picture;
}

// No place in the keyboard order.
inline constexpr int kNoTab = -1;

struct ControlDescription {
  const char* name;
  ControlKind kind;
  const char* text;    // caption, or what a field holds at start-up
  TwipsRect twips;     // from the parent's corner
  const char* parent;  // "" for the window's client area, else the frame's name
  FontRole font;
  int tab;  // labels and the frame hold a place but never take the focus
  bool ticked = false;
};

// In the order the controls are numbered (see winshell/ControlIds.h).
inline constexpr ControlDescription kWindowControls[] = {
    {"Label1", ControlKind::Label, "Screenshot file:", {120, 240, 1575, 255}, "", FontRole::Heading, 2},
    {"SS_Pick", ControlKind::PushButton, "Set", {7560, 120, 1215, 255}, "", FontRole::Window, 4},
    {"SS", ControlKind::FileList, "", {120, 480, 8655, 255}, "", FontRole::Window, 0},
    {"Label2", ControlKind::Label, "BSP map:", {120, 960, 975, 255}, "", FontRole::Heading, 3},
    {"BSP_Pick", ControlKind::PushButton, "Set", {7560, 840, 1215, 255}, "", FontRole::Window, 6},
    {"BSP", ControlKind::FileList, "", {120, 1200, 8655, 255}, "", FontRole::Window, 1},
    {"Label3", ControlKind::Label, "Arena editor:", {120, 1920, 1455, 255}, "", FontRole::Heading, 8},
    {"Ar_Edit", ControlKind::Editor, "", {120, 2160, 3735, 1815}, "", FontRole::Window, 7},
    {"Label4", ControlKind::Label, "Map name:", {3960, 1920, 1095, 255}, "", FontRole::Heading, 13},
    {"mapname", ControlKind::Field, kDefaultArenaMapName.data(), {3960, 2160, 2055, 285}, "", FontRole::Window, 9},
    {"Label5", ControlKind::Label, "Map Description:", {3960, 2520, 1455, 255}, "", FontRole::Heading, 14},
    {"mapdes", ControlKind::Field, kDefaultArenaDescription.data(), {3960, 2760, 2055, 285}, "", FontRole::Window, 10},
    {"Label6", ControlKind::Label, "Map type:", {3960, 3120, 1335, 255}, "", FontRole::Heading, 15},
    {"gametype", ControlKind::Field, kDefaultArenaTypes.data(), {3960, 3360, 2055, 285}, "", FontRole::Window, 11},
    {"Make_Script", ControlKind::PushButton, "Write arena file", {3960, 3720, 2055, 255}, "", FontRole::Window, 12},
    {"SS_Ex", ControlKind::Picture, "", {6240, 1560, 2535, 2415}, "", FontRole::Window, kNoTab},
    {"Frame2", ControlKind::Frame, "Options", {120, 4080, 8655, 975}, "", FontRole::Window, 16},
    {"OverW", ControlKind::CheckBox, "Delete duplicates", {120, 240, 1575, 255}, "Frame2", FontRole::Window, 17},
    {"Pack_Custom", ControlKind::CheckBox, "Pack custom files", {120, 600, 1575, 255}, "Frame2", FontRole::Window, 18},
    // CMP1 to CMP3 down the first column, and so on.
    {"Option1", ControlKind::Option, "CMP1", {1920, 120, 735, 255}, "Frame2", FontRole::Window, 20, true},
    {"Option2", ControlKind::Option, "CMP2", {1920, 360, 735, 255}, "Frame2", FontRole::Window, 21},
    {"Option3", ControlKind::Option, "CMP3", {1920, 600, 735, 255}, "Frame2", FontRole::Window, 22},
    {"Option4", ControlKind::Option, "CMP4", {2640, 120, 735, 255}, "Frame2", FontRole::Window, 23},
    {"Option5", ControlKind::Option, "CMP5", {2640, 360, 735, 255}, "Frame2", FontRole::Window, 24},
    {"Option6", ControlKind::Option, "CMP6", {2640, 600, 735, 255}, "Frame2", FontRole::Window, 25},
    {"Option7", ControlKind::Option, "CMP7", {3360, 120, 735, 255}, "Frame2", FontRole::Window, 26},
    {"Option8", ControlKind::Option, "CMP8", {3360, 360, 735, 255}, "Frame2", FontRole::Window, 27},
    {"Option9", ControlKind::Option, "CMP9", {3360, 600, 735, 255}, "Frame2", FontRole::Window, 28},
    {"Build_OK", ControlKind::PushButton, "Make PK3", {4320, 240, 1455, 615}, "Frame2", FontRole::Heading, 19},
    {"Open_P", ControlKind::PushButton, "Open Project", {6000, 240, 1215, 255}, "Frame2", FontRole::Window, 30},
    {"sAve_P", ControlKind::PushButton, "Save Project", {6000, 600, 1215, 255}, "Frame2", FontRole::Window, 29},
    {"Close_PK3", ControlKind::PushButton, "Exit", {7320, 240, 1215, 615}, "Frame2", FontRole::Window, 31},
    {"Debug_Out", ControlKind::Log, "", {120, 5160, 8655, 1530}, "", FontRole::Log, 5},
};

// The straight vertical lines, one pixel wide: x, top and bottom in twips
// from the parent's corner.
struct LineDescription {
  const char* name;
  int x, top, bottom;
  const char* parent;
};
inline constexpr LineDescription kWindowLines[] = {
    {"Line1", 1800, 240, 840, "Frame2"},
    {"Line2", 4200, 240, 840, "Frame2"},
};

// The client area, below the menu bar the window adds.
inline constexpr int kClientWidthTwips = 8895;
inline constexpr int kClientHeightTwips = 6780;

// The row of a control; the first row when no control has that name.
inline constexpr const ControlDescription& controlNamed(std::string_view name) {
  for (const ControlDescription& control : kWindowControls) {
    if (name == control.name) return control;
  }
  return kWindowControls[0];
}

// Every parent a row names is a frame of the table, so a lookup below never misses.
inline constexpr bool everyParentIsAFrame() {
  const auto isFrame = [](std::string_view name) {
    return name.empty() || controlNamed(name).kind == ControlKind::Frame;
  };
  for (const ControlDescription& control : kWindowControls) {
    if (!isFrame(control.parent)) return false;
  }
  for (const LineDescription& line : kWindowLines) {
    if (!isFrame(line.parent)) return false;
  }
  return true;
}
static_assert(everyParentIsAFrame());

// A control's place from the client area's corner, whatever its parent.
inline constexpr TwipsRect inClientArea(const ControlDescription& control) {
  TwipsRect place = control.twips;
  if (std::string_view(control.parent).empty()) return place;
  const TwipsRect parent = inClientArea(controlNamed(control.parent));
  place.left += parent.left;
  place.top += parent.top;
  return place;
}

// Twips to pixels, rounded: 15 twips make a pixel at 96 dots per inch.
inline constexpr int pixelsOf(int twips, int dpi = 96) {
  return (twips * dpi + (twips < 0 ? -720 : 720)) / 1440;
}

struct PixelRect {
  int left, top, width, height;
};

inline constexpr PixelRect pixelsOf(const TwipsRect& twips, int dpi = 96) {
  return {pixelsOf(twips.left, dpi), pixelsOf(twips.top, dpi), pixelsOf(twips.width, dpi), pixelsOf(twips.height, dpi)};
}
