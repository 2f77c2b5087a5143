/*
 * Turns each row of the window's control table into the Windows class name, style and extended
 * style it is made with, and sorts the rows into the order they are created. Each control that
 * takes the focus opens its own tab group. The nine options share one group, which only the first
 * of them opens. The sort decides both how the controls overlap and where Tab goes.
 */
#include "ControlStyles.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr DWORD kOpensGroup = WS_TABSTOP | WS_GROUP;

bool isFirstOption(const ControlDescription& control) {
  // Compares addresses, so the first option is the row itself that comes first in the table, not
  // any row equal to it.
  return &control == &*std::ranges::find(kWindowControls, ControlKind::Option, &ControlDescription::kind);
}

}  // namespace

ControlStyle styleOf(const ControlDescription& control) {
  switch (control.kind) {
    case ControlKind::Label:
      // Clipped by the box below it, whose top border it would otherwise paint over.
      return {L"STATIC", WS_CLIPSIBLINGS, 0};
    case ControlKind::PushButton:
      return {L"BUTTON", kOpensGroup | BS_PUSHBUTTON, 0};
    case ControlKind::FileList:
      return {L"LISTBOX", kOpensGroup | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, WS_EX_CLIENTEDGE};
    case ControlKind::Log:
      return {L"LISTBOX", kOpensGroup | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | LBS_NOTIFY,
              WS_EX_CLIENTEDGE};
    case ControlKind::Editor:
      // No scroll bars and no wrapping, as the window was drawn: arena scripts are short lines.
      return {L"EDIT", kOpensGroup | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE};
    case ControlKind::Field:
      return {L"EDIT", kOpensGroup | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::CheckBox:
      return {L"BUTTON", kOpensGroup | BS_AUTOCHECKBOX, 0};
    case ControlKind::Option:
      // Only the first option opens the group; the rest join it, so Tab stops once on the options
      // and the arrow keys move between them.
      return {L"BUTTON", BS_AUTORADIOBUTTON | (isFirstOption(control) ? kOpensGroup : 0), 0};
    case ControlKind::Picture:
      return {L"STATIC", SS_BITMAP | SS_REALSIZECONTROL, 0};
    case ControlKind::Frame:
      return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
  }
  return {L"STATIC", 0, 0};
}

std::vector<const ControlDescription*> creationOrder() {
  std::vector<const ControlDescription*> order;
  for (const ControlDescription& control : kWindowControls) order.push_back(&control);
  const auto rank = [](const ControlDescription* control) {
    // Frame first (0), then focus-takers (1), then labels and the picture (2); kNoTab sorts last
    // in its group, so SS (tab 0) leads group 1 and SS_Ex ends group 2.
    const int group = control->kind == ControlKind::Frame ? 0 : takesFocus(control->kind) ? 1 : 2;
    return std::pair{group, control->tab == kNoTab ? INT_MAX : control->tab};
  };
  // Stable, so rows of equal rank keep their table order.
  std::ranges::stable_sort(order, {}, rank);
  return order;
}
