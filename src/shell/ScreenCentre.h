#pragma once

class QWidget;

// Centres a top-level window, frame and all, on its screen's free area. The
// window manager adds the frame only once the window is shown, so the window is
// centred now and once more when its frame first appears.
void centreOnScreen(QWidget& window);
