#include "SystemBrowser.h"

// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include "SystemMessage.h"
#include "io/WindowsText.h"

std::optional<std::string> openInBrowser(HWND owner, const std::string& page) {
  const std::wstring path = wideText(page);
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  // The system's own message boxes would say what the log line says.
  open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  open.hwnd = owner;
  open.lpVerb = L"open";
  open.lpFile = path.c_str();
  open.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&open)) return std::nullopt;
  return systemMessage(HRESULT_FROM_WIN32(GetLastError()));
}
