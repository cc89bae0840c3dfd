#pragma once

// What the input routes keep between events: the key state, the last mouse position and the
// mouse tracking of TrackMouseEvent. Owner thread of the windows, except the asynchronous key
// state, which any thread reads.

#include "platform/win32/input_api.h"

// A key or mouse button went down or up (virtual key); the generic Shift, Control and Alt keys
// follow their left and right keys, and Caps Lock, Num Lock and Scroll Lock toggle on a press.
// A mouse button's change counts at once; a key's counts for GetKeyState only when its message is
// taken from the queue (RecordTakenKeyMessage), as on Windows.
void RecordKey(int virtual_key, bool down);
void RecordDeliveredKey(int virtual_key, bool down);
void RecordTakenKeyMessage(UINT message, WPARAM wparam);
// As of the last input delivered.
bool IsKeyDown(int virtual_key);
// MK_ flags of the buttons and of Shift and Control now.
WPARAM MouseKeyFlags();

void RecordCursor(POINT screen_point);
POINT LastCursor();

// A move at a screen point over `window`: WM_MOUSELEAVE once it is outside a tracked window, and
// the hover time starts again when the mouse left the hover rectangle.
void TrackMouseMove(HWND window, POINT screen_point);
// The mouse left `window` altogether.
void TrackMouseLeave(HWND window);
