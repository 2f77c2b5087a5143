#include <windows.h>
// Windows' other headers need windows.h before them.
#include <commctrl.h>
#include <objbase.h>

#include "ShellFiles.h"
#include "io/TimeZoneLookup.h"
#include "winshell/Form1.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  lookUpTimeZoneOnce();
  // The preview decodes pictures through COM.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int exitCode = 0;
  {
    Form1 window(instance);
    window.openCommandLine(commandLineArguments());
    exitCode = window.run();
  }
  CoUninitialize();
  return exitCode;
}
