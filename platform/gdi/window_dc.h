#pragma once

// Device contexts of windows. A top-level window's DC draws into a bitmap of the client size that
// starts as a copy of the window's pixels; what is drawn is written back into the pixels and
// presented: at once by the blits, at release for anything else. Owner thread of the window.

#include "platform/gdi/gdi_objects.h"

namespace gdi {

// A DC of a live window; for a window without pixels of its own (a message-only window) one
// that draws nothing. `clip` (client coordinates) limits it, as BeginPaint does.
HDC MakeWindowDc(HWND window, const RECT* clip);
// Writes a device rectangle of a window DC's bitmap back into the window and presents it.
void PublishWindowDrawing(DeviceContext& context, const RECT& device_rect);
// At release: whatever was drawn and not yet written back, within the DC's clip.
void FinishWindowDc(DeviceContext& context);

}  // namespace gdi
