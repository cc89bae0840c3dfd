// Until the display back end lands, top-level windows on the display are bare X windows without
// a back end, and monitors are the headless ones.

#include <mutex>

#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/x11_connection.h"

bool DisplayAvailable() {
  X11Connection& connection = X11Connection::Get();
  std::lock_guard<std::mutex> hold(connection.lock());
  return connection.display() != nullptr;
}

bool QueryDisplayMonitors(std::vector<MonitorRecord>*) {
  return false;
}

void SetDisplayLostHandler(DisplayLostHandler) {}
