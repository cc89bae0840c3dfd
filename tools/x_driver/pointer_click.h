#pragma once

// A left click as the player makes it, through the XTest extension: the pointer moves onto the
// point first, so that the control under it is hot before the button goes down.

#include <X11/Xlib.h>

// x and y are in the window; a negative one counts from its right or bottom edge. False when the
// window is gone or the display has no XTest.
bool ClickInWindow(Display* display, Window window, int x, int y);
