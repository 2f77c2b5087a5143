#include "Win32FilePicker.h"

#include <commdlg.h>

#include "io/WindowsText.h"

void Win32FilePicker::show(bool save) {
  const std::wstring title = wideText(DialogTitle);
  const std::wstring folder = wideText(InitDir);
  // The bare pattern is both the filter's name and its pattern.
  const std::wstring pattern = wideText(Filter);
  const std::wstring filter = pattern + L'\0' + pattern + L'\0';
  // "*.bsp" names the extension a typed name without one gets.
  std::wstring extension = wideText(DefaultExt);
  extension.erase(0, extension.find_first_not_of(L"*."));
  std::wstring chosen(32768, L'\0');  // room for a long path

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  dialog.lpstrInitialDir = folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // The program keeps no settings: the dialog leaves the working folder and
  // the recent documents as they were.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL picked = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  fileName_ = picked ? utf8Text(chosen.c_str()) : std::string();
}
