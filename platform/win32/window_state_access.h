#pragma once

// The state of top-level windows for the window functions and the GDI: found by handle, shown
// through the window's back end.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/window_state.h"

// The state of a top-level window of the calling thread; null, with the last error set, for no
// window, a message-only window or another thread's window.
std::shared_ptr<WindowState> OwnWindowState(HWND window);
// Any thread: read what other threads may read under the state's lock.
std::shared_ptr<WindowState> FindWindowState(HWND window);

// The most pixels a window holds, as for a DIB section.
constexpr int64_t kMaxWindowPixels = int64_t{64} << 20;

// The client size, from the window rectangle.
SIZE ClientSizeOf(const WindowState& state);
// Gives the pixel buffer the client size, keeping what overlaps; false (and no pixels) when the
// size is empty or too large to hold. The caller holds the state's lock.
bool FitPixelsToClient(WindowState& state);
// The pixels as they are to be shown: outside the window region fully transparent. The caller
// holds the state's lock.
std::vector<uint32_t> PresentablePixels(const WindowState& state);

// The pixels changed within `dirty` (client coordinates): counted and shown by the back end.
void PresentWindow(WindowState& state, const RECT& dirty);

// Moves and sizes a window as SetWindowPos does, with its messages, but takes the size as given
// (no WM_GETMINMAXINFO): a layered window is as large as its pixels.
BOOL PlaceWindowUnclamped(HWND window, int x, int y, int width, int height, UINT flags);
