/*
 * Answers which monitor a point, rectangle or window belongs to, and reports monitor bounds, work
 * areas and system metrics. Each query takes a fresh copy of the list from CurrentMonitors and
 * works on that copy without a lock. Handles are positions in that list plus one, so they carry no
 * state of their own and name whatever monitor holds that position when they are used. The choice
 * of a monitor rests on overlap first and distance second.
 */
#include <algorithm>
#include <mutex>

#include "platform/win32/error_codes.h"
#include "platform/win32/monitor_list.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/window_state_access.h"

namespace {

constexpr int kDoubleClickBox = 4;

// Guards the headless list, which is set and copied under it.
std::mutex headless_lock;
std::vector<MonitorRecord>& HeadlessMonitors() {
  // Allocated once and not destroyed, so a call made late during exit still finds the list.
  static auto* monitors = new std::vector<MonitorRecord>();
  return *monitors;
}

MonitorRecord DefaultMonitor() {
  RECT screen{0, 0, 1920, 1080};
  return MonitorRecord{screen, screen, true};
}

bool OnDisplay() {
  return DisplayAvailable() && !HeadlessWindowsInUse();
}

// Widened to 64 bits before subtracting, so that extreme coordinates cannot overflow the
// differences. Rectangles that merely touch have width or height 0 and do not overlap.
int64_t OverlapArea(const RECT& a, const RECT& b) {
  int64_t width = int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
  int64_t height = int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

// Squared distance between the rectangles' nearest points.
int64_t Distance(const RECT& a, const RECT& b) {
  // At most one of the two gaps on an axis is positive, and both are at or below 0 when the ranges
  // meet. From a monitor 0 to 1920 wide to a point's rectangle at x 2000 and y 0, dx is 80, dy is
  // 0 and the result is 6400.
  int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
  int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
  return dx * dx + dy * dy;
}

// Falls back to the first monitor when none is marked primary, so the result is a valid index for
// a list that is not empty.
size_t PrimaryIndex(const std::vector<MonitorRecord>& monitors) {
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].primary)
      return i;
  }
  return 0;
}

// Shifted by one so that index 0 does not become the null handle. The value is not an address and
// must not be dereferenced.
HMONITOR HandleOf(size_t index) {
  return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1));
}

// A point is the one-pixel rectangle at it.
size_t NearestIndex(const std::vector<MonitorRecord>& monitors, const RECT& rect) {
  size_t best = 0;
  int64_t best_overlap = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    int64_t overlap = OverlapArea(monitors[i].monitor, rect);
    // Strictly greater, so the earlier monitor wins when two overlap the rectangle equally.
    if (overlap > best_overlap) {
      best = i;
      best_overlap = overlap;
    }
  }
  if (best_overlap > 0)
    return best;
  // Reached with best still 0, so the comparison starts at the second monitor. On equal distance
  // the earlier one is kept.
  for (size_t i = 1; i < monitors.size(); ++i) {
    if (Distance(monitors[i].monitor, rect) < Distance(monitors[best].monitor, rect))
      best = i;
  }
  return best;
}

// The flags matter only when the rectangle touches no monitor. NearestIndex prefers overlap, so a
// zero overlap with its choice means that no other monitor overlaps either.
HMONITOR MonitorOfRect(const RECT& rect, DWORD flags) {
  std::vector<MonitorRecord> monitors = CurrentMonitors();
  size_t nearest = NearestIndex(monitors, rect);
  if (OverlapArea(monitors[nearest].monitor, rect) > 0)
    return HandleOf(nearest);
  if (flags == MONITOR_DEFAULTTONEAREST)
    return HandleOf(nearest);
  if (flags == MONITOR_DEFAULTTOPRIMARY)
    return HandleOf(PrimaryIndex(monitors));
  // MONITOR_DEFAULTTONULL ends here, as does a flag value other than the two tested above.
  return nullptr;
}

RECT VirtualScreen(const std::vector<MonitorRecord>& monitors) {
  // Needs a list with at least one monitor, which CurrentMonitors provides.
  RECT bounds = monitors.front().monitor;
  for (const MonitorRecord& record : monitors) {
    bounds.left = std::min(bounds.left, record.monitor.left);
    bounds.top = std::min(bounds.top, record.monitor.top);
    bounds.right = std::max(bounds.right, record.monitor.right);
    bounds.bottom = std::max(bounds.bottom, record.monitor.bottom);
  }
  return bounds;
}

}  // namespace

std::vector<MonitorRecord> CurrentMonitors() {
  std::vector<MonitorRecord> monitors;
  // A display query that fails or finds nothing falls through to the headless list, and from there
  // to the default monitor, so callers may index the result unchecked.
  if (OnDisplay() && QueryDisplayMonitors(&monitors) && !monitors.empty())
    return monitors;
  std::lock_guard<std::mutex> hold(headless_lock);
  if (HeadlessMonitors().empty())
    return {DefaultMonitor()};
  return HeadlessMonitors();
}

MonitorRecord NearestMonitor(const RECT& rect) {
  std::vector<MonitorRecord> monitors = CurrentMonitors();
  return monitors[NearestIndex(monitors, rect)];
}

// An empty list brings the default monitor back.
void SetHeadlessMonitors(const std::vector<MonitorRecord>& monitors) {
  std::lock_guard<std::mutex> hold(headless_lock);
  HeadlessMonitors() = monitors;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  return MonitorOfRect(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect)
    return nullptr;
  // An empty rectangle counts by its corner.
  RECT area = *rect;
  // Gives the rectangle at least one pixel each way, since a zero area could overlap nothing: left
  // 100 and right 100 become 100 and 101.
  area.right = std::max(area.right, area.left + 1);
  area.bottom = std::max(area.bottom, area.top + 1);
  return MonitorOfRect(area, flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  // Without window state the screen origin stands in for the window, except that
  // MONITOR_DEFAULTTONULL gives null at once.
  if (!state)
    return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint(POINT{0, 0}, flags);
  RECT rect;
  {
    // The inner scope releases the window's lock before the monitors are queried. A minimized
    // window is placed by the rectangle it will be restored to.
    std::lock_guard<std::mutex> hold(state->lock);
    rect = state->minimized ? state->restore_rect : state->rect;
  }
  return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  std::vector<MonitorRecord> monitors = CurrentMonitors();
  auto index = reinterpret_cast<uintptr_t>(monitor);
  // The index is checked against the current list, so a handle obtained when there were more
  // monitors can fail here later.
  if (!info || info->cbSize != sizeof(MONITORINFO) || index == 0 || index > monitors.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const MonitorRecord& record = monitors[index - 1];
  info->rcMonitor = record.monitor;
  info->rcWork = record.work;
  info->dwFlags = record.primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

int GetSystemMetrics(int index) {
  std::vector<MonitorRecord> monitors = CurrentMonitors();
  // Primary and virtual bounds come from the same copy of the list, so they agree with each other
  // even if the monitors change meanwhile.
  const RECT& primary = monitors[PrimaryIndex(monitors)].monitor;
  RECT virtual_screen = VirtualScreen(monitors);
  switch (index) {
    case SM_CXSCREEN:
      return primary.right - primary.left;
    case SM_CYSCREEN:
      return primary.bottom - primary.top;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickBox;
    // The sizes desktops ask of an application's icons at 100 %.
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_XVIRTUALSCREEN:
      return virtual_screen.left;
    case SM_YVIRTUALSCREEN:
      return virtual_screen.top;
    case SM_CXVIRTUALSCREEN:
      return virtual_screen.right - virtual_screen.left;
    case SM_CYVIRTUALSCREEN:
      return virtual_screen.bottom - virtual_screen.top;
    case SM_CMONITORS:
      return static_cast<int>(monitors.size());
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID param, UINT) {
  if (action != SPI_GETWORKAREA || !param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<MonitorRecord> monitors = CurrentMonitors();
  *static_cast<RECT*>(param) = monitors[PrimaryIndex(monitors)].work;
  return TRUE;
}
