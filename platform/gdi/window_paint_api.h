#pragma once

// Painting into windows. BeginPaint validates the update region and answers a DC of the window
// clipped to it; what is blitted into a window DC reaches the window's presented pixels, which
// EndPaint (or ReleaseDC) shows. A layered window shows a memory DC's 32-bit premultiplied pixels
// with UpdateLayeredWindow, times the blend's constant alpha.

#include "platform/gdi/gdi_api.h"
#include "platform/win32/window_update_api.h"

constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Only with a null destination DC, a source memory DC holding a 32-bit bitmap, ULW_ALPHA or
// ULW_OPAQUE; a null position or size keeps the window's. The window takes the size given.
BOOL UpdateLayeredWindow(HWND window,
                         HDC destination,
                         POINT* position,
                         SIZE* size,
                         HDC source,
                         POINT* source_position,
                         DWORD color_key,
                         BLENDFUNCTION* blend,
                         DWORD flags);

// The window takes the region (and frees it); null removes it. Pixels outside the region are
// presented fully transparent.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
