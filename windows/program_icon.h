#pragma once

// The program's icon, which the main window and its tray icon show. UI thread.

#include "platform/win32/icon_api.h"

namespace launcher_windows {

inline constexpr unsigned kProgramIconId = 107;

// The shared program icon at the size of the two system metrics (e.g. SM_CXICON, SM_CYICON);
// null when it cannot be loaded. Never destroyed by the caller.
HICON LoadProgramIcon(int width_metric, int height_metric);

}  // namespace launcher_windows
