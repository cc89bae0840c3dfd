/*
 * Converts two system metrics to pixel sizes and requests the icon with LR_SHARED, so the system
 * keeps the handle for reuse.
 */
#include "windows/program_icon.h"

#include "platform/win32/monitor_api.h"

namespace launcher_windows {

HICON LoadProgramIcon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                       GetSystemMetrics(width_metric),
                                       GetSystemMetrics(height_metric), LR_SHARED));
}

}  // namespace launcher_windows
