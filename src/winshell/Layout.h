#pragma once

#include <windows.h>

#include <span>

// One control of the window as it was drawn: where it sits in twips, from the
// window's client area or from its frame's corner.
struct ControlLayout {
  int id;
  const wchar_t* kind;  // the window class
  const wchar_t* text;
  DWORD style;
  bool sunken;  // the boxes the user types in or picks from
  bool inFrame;
  int left, top, width, height;
  enum class Font { Window, Heading, Log } font;
};

// Every control, in tab order first, then those the user cannot focus.
std::span<const ControlLayout> windowLayout();

// The two straight lines in the frame, drawn one pixel wide: from the frame's
// corner, x, top and bottom in twips.
struct LineLayout {
  int x, top, bottom;
};
inline constexpr LineLayout kLines[] = {{1800, 240, 840}, {4200, 240, 840}};

// The window's client area and the frame's place, in twips.
inline constexpr SIZE kClientTwips{8895, 6780};
inline constexpr POINT kFrameTwips{120, 4080};

// Twips to pixels: 15 twips make a pixel at 96 dots per inch.
inline int pixels(int twips, int dpi) {
  return MulDiv(twips, dpi, 1440);
}
