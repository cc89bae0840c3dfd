// Until the display back end lands, top-level windows are headless.

#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"

bool DisplayAvailable() {
  return false;
}

bool QueryDisplayMonitors(std::vector<MonitorRecord>*) {
  return false;
}

void SetDisplayLostHandler(DisplayLostHandler) {}
