/*
 * Creates a tooltip owned by the list's parent and registers the whole list as one tool whose text
 * is asked for on demand. The list is also subclassed to watch mouse moves. The parent forwards
 * WM_NOTIFY to notified. When the tip asks for text, notified finds the row under the pointer,
 * measures it in the list's font, and supplies the row's text only when the list cuts it short.
 * row_ is shared between notified and listProcedure. A move onto another row pops the tip so that
 * it asks again.
 */
#include "LongLineTips.h"

#include <algorithm>

namespace {

// SetWindowSubclass and RemoveWindowSubclass must use the same id together with listProcedure.
constexpr UINT_PTR kSubclass = 2;
// TTM_SETMAXTIPWIDTH counts in pixels.
constexpr int kTipWidth = 600;  // wider lines wrap

}  // namespace

LongLineTips::LongLineTips(HWND list, HINSTANCE instance)
    : list_(list),
      tip_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(list), nullptr,
                           instance, nullptr)) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId the list's handle, so the tool covers the list's whole client area.
  // TTF_SUBCLASS lets the tooltip take the list's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(list);
  tool.uId = reinterpret_cast<UINT_PTR>(list);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
  // this is passed as reference data, which is why copying is deleted: the object must stay at one
  // address while the subclass exists.
  SetWindowSubclass(list, listProcedure, kSubclass, reinterpret_cast<DWORD_PTR>(this));
}

LongLineTips::~LongLineTips() {
  // The subclass is removed first, so listProcedure can never reach the object after it has gone.
  RemoveWindowSubclass(list_, listProcedure, kSubclass);
  DestroyWindow(tip_);
}

bool LongLineTips::notified(const NMHDR& notification) {
  // Returning false lets the owner handle every other notification.
  if (notification.hwndFrom != tip_ || notification.code != TTN_GETDISPINFOW) return false;
  // NMTTDISPINFOW begins with an NMHDR, so the cast holds once the code has been checked. The tip
  // reads its answer from lpszText.
  auto& asked = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(notification));
  text_.clear();
  // Storing the row gives listProcedure the row to compare the next mouse move against.
  row_ = rowUnderPointer();
  if (row_ >= 0) {
    const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(row_), 0);
    // An LB_ERR length is clamped to zero, leaving room for the terminator only.
    std::wstring line(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    line.resize(static_cast<std::size_t>(std::max<LRESULT>(
        SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(row_), reinterpret_cast<LPARAM>(line.data())), 0)));
    if (cutShort(line)) text_ = line;
  }
  // An empty text shows no tip.
  asked.lpszText = text_.data();
  return true;
}

// A new row under the pointer asks for the tip anew.
LRESULT CALLBACK LongLineTips::listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
  auto& tips = *reinterpret_cast<LongLineTips*>(self);
  if (message == WM_MOUSEMOVE && tips.rowUnderPointer() != tips.row_) {
    // TTM_POP hides the current tip; resting on the new row makes the tip ask for text again.
    SendMessageW(tips.tip_, TTM_POP, 0, 0);
    tips.row_ = tips.rowUnderPointer();
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

int LongLineTips::rowUnderPointer() const {
  POINT pointer{};
  GetCursorPos(&pointer);
  ScreenToClient(list_, &pointer);
  const LRESULT found = SendMessageW(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(pointer.x, pointer.y));
  // The high word is nonzero when the point lies outside the client area. For example, 0x00010003
  // gives -1, while 0x00000003 gives row 3.
  return HIWORD(found) != 0 ? -1 : static_cast<int>(LOWORD(found));
}

bool LongLineTips::cutShort(const std::wstring& line) const {
  RECT area{};
  GetClientRect(list_, &area);
  const HDC canvas = GetDC(list_);
  // Text is measured with the font the list draws in; the previous object is put back before the
  // DC is released.
  const HGDIOBJ before = SelectObject(canvas, reinterpret_cast<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(canvas, line.c_str(), static_cast<int>(line.size()), &size);
  SelectObject(canvas, before);
  ReleaseDC(list_, canvas);
  return size.cx > area.right - area.left - 4;  // the list's margin on either side
}
