#pragma once

// Console control events: SIGINT arrives as CTRL_C_EVENT and SIGTERM as CTRL_CLOSE_EVENT. A
// handler runs on a thread of its own, as on Windows, so it may only post to other threads.

#include "platform/win32/windows_types.h"

constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_CLOSE_EVENT = 2;

using PHANDLER_ROUTINE = BOOL (*)(DWORD control_type);

// Handlers are called last added first until one returns TRUE.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);
