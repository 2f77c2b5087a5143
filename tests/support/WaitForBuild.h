#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include "shell/Form1.h"

// "Make PK3" builds off the event thread: runs the event loop until the
// window has shown the build's last line.
inline void waitForBuild(const Form1& form) {
  while (form.building()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
