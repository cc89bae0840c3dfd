#pragma once

// SIGINT and SIGTERM end the launcher as the main window's exit does: the exit message goes to
// the main window, which sets the patch cancel flag, closes and ends the UI loop.

#include "platform/win32/window_api.h"

// UI thread, once the main window exists.
void WatchExitSignals(HWND main_window);
// UI thread, once the UI loop has ended; a later signal is no longer taken.
void StopWatchingExitSignals();
