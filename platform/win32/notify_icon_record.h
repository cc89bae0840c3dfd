#pragma once

// What the notification-area icons and window flashes of this process asked for, for tests; and
// whether headless windows see a notification area.

#include <string>
#include <vector>

#include "platform/win32/shell_notify_api.h"

struct BalloonRecord {
  std::wstring title;
  std::wstring text;
  DWORD info_flags = 0;
};

struct NotifyIconRecord {
  HWND window = nullptr;
  UINT id = 0;
  UINT flags = 0;
  UINT callback_message = 0;
  HICON icon = nullptr;
  std::wstring tip;
  UINT version = 0;
  std::vector<BalloonRecord> balloons;
};

// The icons there now, in the order they were added.
std::vector<NotifyIconRecord> NotifyIconRecords();

// Headless windows' icons are in a tray only while this is on (off by default).
void SetHeadlessNotificationArea(bool present);

struct FlashRecord {
  HWND window = nullptr;
  DWORD flags = 0;
  UINT count = 0;
};

// Every FlashWindowEx call so far, in order.
std::vector<FlashRecord> FlashRecords();
