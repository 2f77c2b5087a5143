#pragma once

#include <windows.h>
// Windows' other headers need windows.h before them.
#include <commctrl.h>

#include <string>

// Shows a line of the list whole, as a tooltip, while the pointer rests on it
// and the list cuts it short; the list keeps its place and size.
class LongLineTips {
 public:
  LongLineTips(HWND list, HINSTANCE instance);
  ~LongLineTips();
  LongLineTips(const LongLineTips&) = delete;
  LongLineTips& operator=(const LongLineTips&) = delete;

  // The list's owner hands on its notifications; true for the tooltip's own.
  bool notified(const NMHDR& notification);

 private:
  static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self);
  int rowUnderPointer() const;
  bool cutShort(const std::wstring& line) const;

  HWND list_;
  HWND tip_;
  int row_ = -1;       // the row the tip is about
  std::wstring text_;  // what the tip shows, while it shows
};
