#pragma once

#include <functional>

// Hands work to the window's event thread, which runs it later, in the order
// it was handed over; callable from any thread. Work handed over after the
// window is gone is dropped.
using PostToWindow = std::function<void(std::function<void()>)>;
