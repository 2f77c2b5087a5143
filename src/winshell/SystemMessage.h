#pragma once

#include <windows.h>

#include <string>

// What the system says about an error code, without its closing full stop.
std::string systemMessage(HRESULT code);
