#pragma once

// The main window's trace for tests and the demo: with LAUNCHER_TRACE_MESSAGES=1 in the
// environment, one line on standard output for the window's start ("ready <window>"), each
// application message it receives ("message <id> <wParam> <lParam>"), each change of the asset
// page shown ("asset page <n>": 0 none, 1 install, 2 download, 3 check), each game check it
// starts ("game check") and its end ("exit"). Any thread.

#include <string>

#include "platform/win32/window_api.h"

namespace launcher_windows {

bool MessageTraceOn();
// Prints the line when the trace is on.
void TraceLine(const std::string& line);
void TraceReady(HWND window);
void TraceMessage(UINT message, WPARAM wparam, LPARAM lparam);
// The ids of the application messages that the main window receives.
bool IsApplicationMessage(UINT message);

}  // namespace launcher_windows
