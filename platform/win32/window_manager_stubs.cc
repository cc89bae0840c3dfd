// Placeholder bodies until the window manager lands; each answers failure or nothing.

#include "platform/win32/dynamic_function_api.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_box_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/window_back_end.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"

// An empty initializer yields zero, so the atom returned is 0, which Windows uses for a failed
// registration.
ATOM RegisterClassW(const WNDCLASSW*) {
  return {};
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR, WNDCLASSEXW*) {
  return {};
}

// The procedure passed in is not called, so a subclass that forwards its messages here gets 0 and
// no default handling.
LRESULT CallWindowProcW(WNDPROC, HWND, UINT, WPARAM, LPARAM) {
  return {};
}

LONG GetWindowLongW(HWND, int) {
  return {};
}

LONG SetWindowLongW(HWND, int, LONG) {
  return {};
}

LONG_PTR GetWindowLongPtrW(HWND, int) {
  return {};
}

LONG_PTR SetWindowLongPtrW(HWND, int, LONG_PTR) {
  return {};
}

BOOL SetWindowTextW(HWND, LPCWSTR) {
  return {};
}

int GetWindowTextW(HWND, LPWSTR, int) {
  return {};
}

int GetWindowTextLengthW(HWND) {
  return {};
}

// The result is FALSE and `RECT` is left unwritten, so a caller must test the result before
// reading it. These geometry functions have the same signatures as those in window_geometry.cc,
// and one program can link only one set.
BOOL GetWindowRect(HWND, RECT*) {
  return {};
}

BOOL GetClientRect(HWND, RECT*) {
  return {};
}

// The point keeps its old coordinates, still in the space the caller started from.
BOOL ClientToScreen(HWND, POINT*) {
  return {};
}

BOOL ScreenToClient(HWND, POINT*) {
  return {};
}

BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) {
  return {};
}

BOOL MoveWindow(HWND, int, int, int, int, BOOL) {
  return {};
}

BOOL IsZoomed(HWND) {
  return {};
}

HWND GetParent(HWND) {
  return {};
}

BOOL EnableWindow(HWND, BOOL) {
  return {};
}

BOOL IsWindowEnabled(HWND) {
  return {};
}

HWND SetCapture(HWND) {
  return {};
}

BOOL ReleaseCapture() {
  return {};
}

HWND GetCapture() {
  return {};
}

HWND SetFocus(HWND) {
  return {};
}

HWND GetFocus() {
  return {};
}

HWND GetActiveWindow() {
  return {};
}

HWND GetForegroundWindow() {
  return {};
}

// Zero reads as a key that is up and not toggled.
short GetKeyState(int) {
  return {};
}

short GetAsyncKeyState(int) {
  return {};
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT*) {
  return {};
}

BOOL GetCursorPos(POINT*) {
  return {};
}

// With a time of 0, two presses pair up only within the same clock tick.
UINT GetDoubleClickTime() {
  return {};
}

FARPROC GetProcAddress(HMODULE, LPCSTR) {
  return {};
}

// Null comes back even when the flags ask for the nearest or primary monitor.
HMONITOR MonitorFromPoint(POINT, DWORD) {
  return {};
}

HMONITOR MonitorFromRect(const RECT*, DWORD) {
  return {};
}

HMONITOR MonitorFromWindow(HWND, DWORD) {
  return {};
}

BOOL GetMonitorInfoW(HMONITOR, MONITORINFO*) {
  return {};
}

// Sizes taken from here are 0, so a caller that divides by one must check it first.
int GetSystemMetrics(int) {
  return {};
}

BOOL SystemParametersInfoW(UINT, UINT, LPVOID, UINT) {
  return {};
}

// Zero is no button's identifier, so code that compares the answer with IDOK or IDYES takes its
// other branch.
int MessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) {
  return {};
}

BOOL InvalidateRect(HWND, const RECT*, BOOL) {
  return {};
}

BOOL ValidateRect(HWND, const RECT*) {
  return {};
}

BOOL GetUpdateRect(HWND, RECT*, BOOL) {
  return {};
}

BOOL UpdateWindow(HWND) {
  return {};
}

// The Deliver functions drop their event: no message is posted and no key or cursor state
// recorded. They share their signatures with window_input.cc, so the two cannot be linked
// together.
void DeliverMouseInput(HWND, const MouseInput&) {}

void DeliverKeyInput(HWND, const KeyInput&) {}

void DeliverText(HWND, const std::wstring&) {}

void DeliverComposition(HWND, bool) {}

void DeliverFocusChange(HWND, bool) {}

void DeliverCloseRequest(HWND) {}

void DeliverBoundsChange(HWND, const RECT&) {}

void DeliverShowStateChange(HWND, bool, bool) {}

void DeliverExpose(HWND, const RECT&) {}

void UseHeadlessWindows(bool) {}

bool HeadlessWindowsInUse() {
  return {};
}

// The frame is not filled in; only the false result tells the caller so.
bool GetPresentedFrame(HWND, PresentedFrame*) {
  return {};
}

void SetHeadlessMonitors(const std::vector<MonitorRecord>&) {}

bool GetWindowManagerRequests(HWND, WindowManagerRequests*) {
  return {};
}
#include "platform/win32/top_level_back_end.h"

// Null means no back end, a case that window_input.cc and window_placement.cc test for before each
// call to one.
std::unique_ptr<WindowBackEnd> CreateHeadlessBackEnd(HWND) {
  return nullptr;
}
