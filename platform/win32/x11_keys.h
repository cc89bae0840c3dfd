#pragma once

// The virtual key of an X key event: X names keys by keysym, Windows by virtual key, with the
// PC scan code and the extended bit beside it.

#include "platform/win32/window_input.h"

// 0 for a keysym with no virtual key.
int VirtualKeyFromKeysym(unsigned long keysym);

// A key press or release: `keysym` as the unshifted level gives it (the keypad's digits when
// Num Lock is on), `keycode` the X key code.
KeyInput KeyInputFromX(unsigned long keysym, unsigned int keycode, bool down);
