// Placeholder bodies until the window manager lands; each answers failure or nothing.

#include "platform/gdi/window_paint_api.h"

HDC BeginPaint(HWND, PAINTSTRUCT*) {
  return {};
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) {
  return {};
}

BOOL UpdateLayeredWindow(HWND, HDC, POINT*, SIZE*, HDC, POINT*, DWORD, BLENDFUNCTION*, DWORD) {
  return {};
}

int SetWindowRgn(HWND, HRGN, BOOL) {
  return {};
}
