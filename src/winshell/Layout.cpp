/*
 * Describes every control of the main window as one constexpr table in twips, which windowLayout
 * hands out as a read-only span over storage that lasts for the whole program. The style masks
 * below are shared by rows of the same kind. option builds the nine radio buttons of the frame
 * from their number alone. The table's order is the order of the controls: the frame comes first,
 * then the controls in tab order, then the labels and the picture, which take no focus. Rows
 * marked inFrame are placed from the frame's corner rather than from the client area.
 */
#include "Layout.h"

#include <array>

#include "winshell/ControlIds.h"

namespace {

// WS_GROUP on every button, check box, field and list makes each one a group of its own, and also
// closes the radio group before it.
constexpr DWORD kButton = WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
constexpr DWORD kCheckBox = WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;
constexpr DWORD kField = WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
// The chosen files each fill a list one line high.
constexpr DWORD kOneLineList = WS_TABSTOP | WS_GROUP | LBS_NOINTEGRALHEIGHT | LBS_NOSEL;
// Radio buttons get no WS_GROUP or WS_TABSTOP here. option adds both to the first one only, so the
// nine make one group, which the Save Project button's WS_GROUP closes.
constexpr DWORD kOption = BS_AUTORADIOBUTTON;
using Font = ControlLayout::Font;

// The nine option captions, looked up by number minus one.
constexpr std::array<const wchar_t*, 9> kLevels{L"CMP1", L"CMP2", L"CMP3", L"CMP4", L"CMP5",
                                                L"CMP6", L"CMP7", L"CMP8", L"CMP9"};

// CMP1-CMP3 down the first column, and so on; the first opens the group.
constexpr ControlLayout option(int number) {
  // number must run from 1 to 9, because kLevels has nine entries. For example, option(5) gives
  // index 4: its column is 4 / 3 = 1, so left = 1920 + 720 = 2640; its row is 4 % 3 = 1, so top =
  // 120 + 240 = 360, measured from the frame's corner.
  const int index = number - 1;
  return {kOption1 + index,
          L"BUTTON",
          kLevels[static_cast<std::size_t>(index)],
          kOption | (index == 0 ? WS_GROUP | WS_TABSTOP : 0),
          false,
          true,
          1920 + 720 * (index / 3),
          120 + 240 * (index % 3),
          735,
          255,
          Font::Window};
}

// For example, kBuild_OK sits in the frame at (4320, 240). In the client area that is (120 + 4320,
// 4080 + 240) = (4440, 4320) twips. At 96 dpi, pixels(4440, 96) = 4440 * 96 / 1440 = 296.
constexpr std::array kLayout{
    // First, so that the controls it frames are drawn over it.
    ControlLayout{kFrame2, L"BUTTON", L"Options", BS_GROUPBOX | WS_CLIPSIBLINGS, false, false, 120, 4080, 8655, 975,
                  Font::Window},
    ControlLayout{kSS, L"LISTBOX", L"", kOneLineList, true, false, 120, 480, 8655, 255, Font::Window},
    ControlLayout{kBSP, L"LISTBOX", L"", kOneLineList, true, false, 120, 1200, 8655, 255, Font::Window},
    ControlLayout{kSS_Pick, L"BUTTON", L"Set", kButton, false, false, 7560, 120, 1215, 255, Font::Window},
    ControlLayout{kDebug_Out, L"LISTBOX", L"",
                  WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | LBS_NOTIFY, true, false,
                  120, 5160, 8655, 1530, Font::Log},
    ControlLayout{kBSP_Pick, L"BUTTON", L"Set", kButton, false, false, 7560, 840, 1215, 255, Font::Window},
    // No scroll bars and no wrapping, as the window was drawn: arena scripts are short lines.
    ControlLayout{kAr_Edit, L"EDIT", L"",
                  WS_TABSTOP | WS_GROUP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, true, false,
                  120, 2160, 3735, 1815, Font::Window},
    ControlLayout{kMapname, L"EDIT", L"map", kField, true, false, 3960, 2160, 2055, 285, Font::Window},
    ControlLayout{kMapdes, L"EDIT", L"Description", kField, true, false, 3960, 2760, 2055, 285, Font::Window},
    ControlLayout{kGametype, L"EDIT", L"dm tdm ctf elim inf", kField, true, false, 3960, 3360, 2055, 285, Font::Window},
    ControlLayout{kMake_Script, L"BUTTON", L"Write arena file", kButton, false, false, 3960, 3720, 2055, 255,
                  Font::Window},
    ControlLayout{kOverW, L"BUTTON", L"Delete duplicates", kCheckBox, false, true, 120, 240, 1575, 255, Font::Window},
    ControlLayout{kPack_Custom, L"BUTTON", L"Pack custom files", kCheckBox, false, true, 120, 600, 1575, 255,
                  Font::Window},
    ControlLayout{kBuild_OK, L"BUTTON", L"Make PK3", kButton, false, true, 4320, 240, 1455, 615, Font::Heading},
    option(1),
    option(2),
    option(3),
    option(4),
    option(5),
    option(6),
    option(7),
    option(8),
    option(9),
    ControlLayout{kSAve_P, L"BUTTON", L"Save Project", kButton, false, true, 6000, 600, 1215, 255, Font::Window},
    ControlLayout{kOpen_P, L"BUTTON", L"Open Project", kButton, false, true, 6000, 240, 1215, 255, Font::Window},
    ControlLayout{kClose_PK3, L"BUTTON", L"Exit", kButton, false, true, 7320, 240, 1215, 615, Font::Window},
    ControlLayout{kLabel1, L"STATIC", L"Screenshot file:", 0, false, false, 120, 240, 1575, 255, Font::Heading},
    ControlLayout{kLabel2, L"STATIC", L"BSP map:", 0, false, false, 120, 960, 975, 255, Font::Heading},
    ControlLayout{kLabel3, L"STATIC", L"Arena editor:", 0, false, false, 120, 1920, 1455, 255, Font::Heading},
    ControlLayout{kLabel4, L"STATIC", L"Map name:", 0, false, false, 3960, 1920, 1095, 255, Font::Heading},
    ControlLayout{kLabel5, L"STATIC", L"Map Description:", 0, false, false, 3960, 2520, 1455, 255, Font::Heading},
    ControlLayout{kLabel6, L"STATIC", L"Map type:", 0, false, false, 3960, 3120, 1335, 255, Font::Heading},
    // Stretched to its whole rectangle, proportions ignored.
    ControlLayout{kSS_Ex, L"STATIC", nullptr, SS_BITMAP | SS_REALSIZECONTROL, false, false, 6240, 1560, 2535, 2415,
                  Font::Window},
};

}  // namespace

// The span points into the static table and never owns it, so callers can keep it as long as they
// like.
std::span<const ControlLayout> windowLayout() {
  return kLayout;
}
