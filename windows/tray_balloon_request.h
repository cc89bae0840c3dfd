#pragma once

// What another process hands the main window (WM_COPYDATA, tag 0) to show a tray balloon: UTF-16
// texts, each ended by a zero within its width, and the window to flash. Its layout is shared
// with those processes and keeps its size.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/copy_data_api.h"

struct TrayBalloonRequest {
  char16_t title[64];
  char16_t text[256];
  char16_t sound[1024];
  uint64_t flash_window;
};
static_assert(sizeof(TrayBalloonRequest) == 2696);

// The request's texts and window, read from a copy-data block. Empty for a tag other than 0 and
// for a block that is not exactly one request; a field without its zero ends at its width.
struct BalloonRequestFields {
  std::wstring title;
  std::wstring text;
  std::wstring sound;
  HWND flash_window = nullptr;
};
std::optional<BalloonRequestFields> ReadBalloonRequest(const COPYDATASTRUCT* data);
