#pragma once

// Where input for top-level windows enters: the display back end calls these for the X events
// of a window, and tests call them for headless windows. Each turns the event into Windows'
// messages in Windows' order, for the window's owner thread (which must be the calling thread):
// for the mouse WM_NCHITTEST and WM_SETCURSOR are sent, then the client message (client
// coordinates) or, off the client area, the non-client message (screen coordinates, hit code in
// wParam) is posted. The capture window gets every mouse message; CS_DBLCLKS classes get double
// clicks; mouse tracking (TrackMouseEvent) and the key state follow.

#include <string>

#include "platform/win32/window_api.h"

enum class MouseButton { kNone, kLeft, kRight, kMiddle };

struct MouseInput {
  enum class Kind { kMove, kButtonDown, kButtonUp, kWheel, kLeave };
  Kind kind = Kind::kMove;
  MouseButton button = MouseButton::kNone;
  // Screen coordinates.
  POINT point = {0, 0};
  // The wheel's turn in Windows' units: WHEEL_DELTA per step, positive away from the user.
  int wheel_delta = 0;
  // Shift and Control as they were with the event (MK_SHIFT, MK_CONTROL).
  WPARAM modifiers = 0;
};

struct KeyInput {
  int virtual_key = 0;
  bool down = true;
  // The key is held and repeats.
  bool repeat = false;
  UINT scan_code = 0;
  bool extended = false;
};

// A press that an owned pop-up's pointer grab reports outside the pop-up fell on no window of
// the program: the program loses activation.
void DeliverMouseInput(HWND window, const MouseInput& input);
// WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is down), lParam as Windows packs
// it (repeat count 1, scan code, extended, previous state, transition).
void DeliverKeyInput(HWND window, const KeyInput& input);
// Text the keyboard or the input method produced: one WM_CHAR per UTF-16 unit.
void DeliverText(HWND window, const std::wstring& text);
// Composition start and end of the input method.
void DeliverComposition(HWND window, bool started);
// The window gained or lost the keyboard focus on the display; the owned pop-ups active over it
// hold none of their own and lose theirs with it.
void DeliverFocusChange(HWND window, bool focused);
// The window manager's close request: WM_SYSCOMMAND with SC_CLOSE.
void DeliverCloseRequest(HWND window);
// The window manager moved, resized, minimized, maximized or restored the window.
void DeliverBoundsChange(HWND window, const RECT& rect);
void DeliverShowStateChange(HWND window, bool minimized, bool maximized);
// Part of the window must be shown again (client coordinates): presented again from the pixels,
// without a paint.
void DeliverExpose(HWND window, const RECT& rect);
