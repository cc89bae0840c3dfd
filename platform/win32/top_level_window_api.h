#pragma once

// Top-level windows and window properties. With a display a top-level window is an X window and
// its X id is its HWND, so a handle means the same in every process: its class name (WM_CLASS)
// and properties are visible to other processes, and a message posted to another process's window
// travels as a ClientMessage. Without a display (or when headless windows are asked for)
// top-level windows live in memory with handles above 2^32 and properties kept in the process,
// and nothing of other processes is found; message-only windows keep their properties in the
// process too. GetWindow's GW_OWNER (window_geometry_api.h) answers a window's owner.

#include "platform/win32/shell_api.h"
#include "platform/win32/window_api.h"

constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// The root window; null without a display.
HWND GetDesktopWindow();
// GW_CHILD of the desktop gives the topmost top-level window, GW_HWNDNEXT the one below.
HWND GetWindow(HWND window, UINT command);
HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name);
int GetClassNameW(HWND window, LPWSTR buffer, int size);

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE value);
HANDLE GetPropW(HWND window, LPCWSTR name);
HANDLE RemovePropW(HWND window, LPCWSTR name);

BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Asks the window manager to activate the window and raises it.
BOOL SetForegroundWindow(HWND window);
// Pop-ups are not tracked: the window itself.
HWND GetLastActivePopup(HWND window);
// Input is not tied to threads here; nothing to attach.
BOOL AttachThreadInput(DWORD attach, DWORD attach_to, BOOL do_attach);

// Called, instead of Xlib's exit, on the thread that finds the display connection lost; it ends
// the process and does not return. Without one the process exits with status 1.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);
