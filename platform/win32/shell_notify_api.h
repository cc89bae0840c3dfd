#pragma once

// The notification-area icon: Shell_NotifyIconW over the desktop's system tray (XEmbed) when the
// icon's window is on the display, else over a record kept in memory for tests. The balloons of
// an icon on the display become desktop notifications when a session bus is there. Any thread;
// an icon's callbacks are posted to its window.

#include "platform/win32/icon_api.h"
#include "platform/win32/window_api.h"

constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;
constexpr DWORD NIM_SETVERSION = 0x00000004;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;
constexpr UINT NIF_INFO = 0x00000010;

constexpr DWORD NIIF_NOSOUND = 0x00000010;
constexpr DWORD NIIF_RESPECT_QUIET_TIME = 0x00000080;

constexpr UINT NOTIFYICON_VERSION_4 = 4;

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
  HICON hBalloonIcon;
};

// Add keeps the icon (it docks into a tray when one is there, now or later); modify with NIF_INFO
// shows a balloon; delete removes it. False for an icon that is not there, or added twice.
BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);

// Ours: whether the icon sits in a notification area now, so that hiding its window leaves the
// player a way back to it.
bool NotifyIconInTray(HWND window, UINT id);
