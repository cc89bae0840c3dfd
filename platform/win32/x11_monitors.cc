// The display's monitors: XRandR's monitor list, with the window manager's work area.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

#include "platform/win32/top_level_back_end.h"
#include "platform/win32/x11_display_access.h"

namespace {

// Reads a list of numbers from a root window property. A property that is absent, of another type
// or not in 32-bit format gives an empty list, so callers check the size before indexing.
std::vector<unsigned long> ReadCardinals(X11DisplayAccess& access, const char* name) {
  Display* display = access.display;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  int status =
      XGetWindowProperty(display, DefaultRootWindow(display), access.connection.Atom(name), 0, 1024,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data);
  if (status == Success && data && format == 32) {
    // Xlib hands out 32-bit format items as an array of unsigned long, even where that type has 64
    // bits, so the data must not be read as uint32_t.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data)
    XFree(data);
  return values;
}

// The current desktop's work area; null-sized without a window manager that sets one.
RECT WorkArea(X11DisplayAccess& access) {
  std::vector<unsigned long> areas = ReadCardinals(access, "_NET_WORKAREA");
  std::vector<unsigned long> current = ReadCardinals(access, "_NET_CURRENT_DESKTOP");
  size_t desktop = current.empty() ? 0 : current[0];
  // Each desktop has four values, so desktop 2 needs at least 12. A shorter list falls back to the
  // first desktop's four.
  if (areas.size() < (desktop + 1) * 4)
    desktop = 0;
  if (areas.size() < 4)
    return RECT{0, 0, 0, 0};
  const unsigned long* area = areas.data() + desktop * 4;
  // The values are x, y, width and height, while RECT holds edges: 0, 27, 1920, 1053 becomes left
  // 0, top 27, right 1920, bottom 1080.
  LONG left = static_cast<LONG>(area[0]), top = static_cast<LONG>(area[1]);
  return RECT{left, top, left + static_cast<LONG>(area[2]), top + static_cast<LONG>(area[3])};
}

// Rectangles that do not meet give left >= right or top >= bottom, which the caller has to test
// for.
RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// The work area spans the whole desktop, so each monitor gets its own part: with an area of {0,
// 27, 3840, 1080}, a monitor at {1920, 0, 3840, 1080} gets {1920, 27, 3840, 1080}. When nothing is
// left, as with a null-sized area, the whole monitor counts as work area.
MonitorRecord Record(const RECT& monitor, const RECT& work_area, bool primary) {
  RECT work = Intersection(monitor, work_area);
  if (work.left >= work.right || work.top >= work.bottom)
    work = monitor;
  return MonitorRecord{monitor, work, primary};
}

// Empty when the extension is absent or lists no usable monitor. `primary` keeps the caller's
// value if no monitor is marked.
std::vector<RECT> RandrMonitors(Display* display, int* primary) {
  std::vector<RECT> monitors;
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base))
    return monitors;
  int count = 0;
  XRRMonitorInfo* infos = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  for (int i = 0; infos && i < count; ++i) {
    const XRRMonitorInfo& info = infos[i];
    if (info.width <= 0 || info.height <= 0)
      continue;
    // The index is the position in the returned list, not in `infos`, because monitors without a
    // size are skipped.
    if (info.primary)
      *primary = static_cast<int>(monitors.size());
    monitors.push_back(RECT{info.x, info.y, info.x + info.width, info.y + info.height});
  }
  if (infos)
    XRRFreeMonitors(infos);
  return monitors;
}

}  // namespace

// On false the caller's list is left as it was; on true it holds at least one monitor.
bool QueryDisplayMonitors(std::vector<MonitorRecord>* monitors) {
  if (!monitors)
    return false;
  X11DisplayAccess access;
  if (!access.display)
    return false;
  Display* display = access.display;
  int primary = 0;
  std::vector<RECT> rects = RandrMonitors(display, &primary);
  // Without a monitor list the whole X screen stands as one monitor, and `primary` is still 0, so
  // it is the primary one.
  if (rects.empty()) {
    int screen = DefaultScreen(display);
    rects.push_back(RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
  }
  RECT work_area = WorkArea(access);
  monitors->clear();
  for (size_t i = 0; i < rects.size(); ++i)
    monitors->push_back(Record(rects[i], work_area, static_cast<int>(i) == primary));
  access.connection.TakeError();
  return true;
}
