#pragma once

// The pixels a display window shows for part of its state: an X visual with alpha takes
// premultiplied BGRA words as they are, so only what Windows adds at presentation is applied here:
// a window that is not layered is opaque, a layered window's constant alpha scales every pixel,
// and pixels outside the window's region are transparent.

#include <cstdint>
#include <vector>

#include "platform/win32/window_api.h"

struct WindowState;

// The dirty rectangle cut to the state's pixels; empty when nothing of it is there.
RECT PresentableArea(const WindowState& state, const RECT& dirty);

// The pixels of `area` (inside the state's pixels), rows packed.
std::vector<uint32_t> PresentedPixels(const WindowState& state, const RECT& area);
