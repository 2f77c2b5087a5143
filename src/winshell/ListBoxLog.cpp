/*
 * ListBoxLines carries out the activity log's list operations by sending list-box messages to a
 * window handle. Each call turns the UTF-8 line into UTF-16 text. listLines reads rows back and
 * joins them with CRLF.
 */
#include "ListBoxLog.h"

#include <algorithm>
#include <vector>

#include "io/WindowsText.h"

namespace {

// An invalid row gives LB_ERR and comes back as an empty string. The buffer holds one extra
// character for the terminator and is then cut to the length LB_GETTEXT reports.
std::wstring lineAt(HWND list, int row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

}  // namespace

int ListBoxLines::count() const {
  return static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
}

void ListBoxLines::append(const std::string& line) {
  // The list box keeps its own copy of the text, so the temporary wide string can end with this
  // statement.
  SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideText(line).c_str()));
}

// A list box cannot change a line: the line is replaced, and stays the one selected.
void ListBoxLines::setText(int row, const std::string& line) {
  // The selection is read before the delete, because deleting the row drops it. Redraw stays off
  // across the delete and the insert, so the list does not flash.
  const bool selected = SendMessageW(list_, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(wideText(line).c_str()));
  if (selected) SendMessageW(list_, LB_SETSEL, TRUE, row);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not repaint, so the whole list is invalidated.
  InvalidateRect(list_, nullptr, TRUE);
}

void ListBoxLines::selectOnly(int row) {
  // Index -1 clears every selection. LB_SETSEL only works on multiple-selection lists, such as the
  // extended-selection log.
  SendMessageW(list_, LB_SETSEL, FALSE, -1);
  SendMessageW(list_, LB_SETSEL, TRUE, row);
  // The caret on the newest line scrolls it into view.
  SendMessageW(list_, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
}

std::wstring listLines(HWND list, bool selectedOnly) {
  std::vector<int> rows;
  if (selectedOnly) {
    rows.resize(static_cast<std::size_t>(std::max<LRESULT>(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0)));
    rows.resize(static_cast<std::size_t>(
        std::max<LRESULT>(SendMessageW(list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data())), 0)));
  } else {
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row) rows.push_back(row);
  }
  std::wstring text;
  for (std::size_t at = 0; at < rows.size(); ++at) text += (at == 0 ? L"" : L"\r\n") + lineAt(list, rows[at]);
  return text;
}
