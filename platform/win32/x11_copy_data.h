#pragma once

// WM_COPYDATA between processes: the sender writes the block as a property of its own display
// window and sends the receiver a window message naming that property and the block's size; the
// receiver reads the property (deleting it), checks its type and exact size, and calls its window
// procedure with the block.

#include <cstdint>
#include <vector>

#include "platform/win32/copy_data_api.h"

union _XEvent;
class X11DisplayAccess;

// False when the sender is no display window or the block is too large.
bool SendCopyDataToDisplayWindow(HWND target, HWND sender, const COPYDATASTRUCT& data);

// A block that arrived for one of this process's windows.
struct ArrivedCopyData {
  HWND target = nullptr;
  HWND sender = nullptr;
  ULONG_PTR tag = 0;
  std::vector<uint8_t> bytes;
};

// Whether the event announces a block: true even when the block was refused (`arrived` is then
// false), so that the announcement is never taken for an ordinary message. Display held.
bool X11TakeCopyData(X11DisplayAccess& access,
                     const _XEvent& event,
                     ArrivedCopyData* data,
                     bool* arrived);

// Hands the block to its window's procedure (after the display is released); the procedure
// gets the block's own bytes, which it may write to.
void DeliverCopyData(ArrivedCopyData& data);
