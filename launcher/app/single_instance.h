#pragma once

// One launcher at a time: the first takes the name "_ZOR_LAUNCHER_" and marks its main window with
// a property of that name; a later one raises that window and exits.

#include "platform/win32/window_api.h"

inline constexpr wchar_t kSingleInstanceName[] = L"_ZOR_LAUNCHER_";

// Takes the name for the life of the process; false when another launcher holds it.
bool ClaimSingleInstance();
// The top-level window whose "_ZOR_LAUNCHER_" property is its own handle, or null.
HWND FindFirstLauncherWindow();
// Posts kMsgShowMainWindow to a hidden window, shows and raises it; false when none was found.
bool RaiseFirstLauncher();
