#pragma once

// Functions that systems may lack, looked up by name in a module (GetModuleHandleW). Of user32
// only the DPI functions are exported here ("SetProcessDpiAwarenessInternal", "SetProcessDPIAware",
// "GetDpiForMonitorInternal"); the touch and pointer functions are not, so the framework takes its
// path for systems without them. Anything else answers null.

#include "platform/win32/windows_types.h"

using FARPROC = void (*)();
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
