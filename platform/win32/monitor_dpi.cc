/*
 * Reports one DPI for all monitors: the X resource Xft.dpi when windows go to the display,
 * otherwise a settable atomic value. The resource string is parsed again on each display query,
 * and 96 stands in when it yields nothing usable.
 */
#include "platform/win32/monitor_dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/win32/headless_windows.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/x11_connection.h"

namespace {

constexpr int kDefaultDpi = 96;
std::atomic<int> headless_dpi{kDefaultDpi};

// Xft.dpi from the resource string the display was opened with; 0 when absent or absurd.
int DisplayDpi() {
  X11Connection& connection = X11Connection::Get();
  std::lock_guard<std::mutex> hold(connection.lock());
  Display* display = connection.display();
  if (!display)
    return 0;
  char* resources = XResourceManagerString(display);
  if (!resources)
    return 0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database)
    return 0;
  char* type = nullptr;
  XrmValue value{};
  int dpi = 0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    // value.addr points into the database, so it must be parsed before the database is destroyed.
    double parsed = std::strtod(value.addr, nullptr);
    // Rounds to the nearest whole number, so 120.6 gives 121; 1000 leaves dpi at 0 and MonitorDpi
    // then answers 96.
    if (parsed >= 24 && parsed <= 960)
      dpi = static_cast<int>(parsed + 0.5);
  }
  XrmDestroyDatabase(database);
  return dpi;
}

}  // namespace

void SetHeadlessDpi(int dpi) {
  headless_dpi = dpi > 0 ? dpi : kDefaultDpi;
}

int MonitorDpi() {
  if (DisplayAvailable() && !HeadlessWindowsInUse()) {
    int dpi = DisplayDpi();
    return dpi > 0 ? dpi : kDefaultDpi;
  }
  return headless_dpi;
}
