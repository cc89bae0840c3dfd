#pragma once

// One command of the tray icon's menu: the id sent to the menu's owner and the text shown.

#include <string>

#include "platform/win32/window_api.h"

struct TrayMenuItem {
  UINT id = 0;
  std::wstring text;
};
