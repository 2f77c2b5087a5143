#pragma once

#include <windows.h>

#include <vector>

#include "window/WindowLayout.h"

// How the Windows API draws a control of the window.
struct ControlStyle {
  const wchar_t* windowClass;
  DWORD style;
  DWORD extendedStyle;
};

ControlStyle styleOf(const ControlDescription& control);

// The order to make the controls in, which is also the order Tab follows:
// the frame first, so that the controls it frames are drawn over it, then
// those that take the focus, in their places, then the rest.
std::vector<const ControlDescription*> creationOrder();
