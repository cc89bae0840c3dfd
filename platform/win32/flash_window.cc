// FlashWindowEx as the window manager's urgency hint (ICCCM WM_HINTS), which task bars show as a
// flashing or marked button; a headless window keeps only the record.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <vector>

#include "platform/win32/flash_window_api.h"
#include "platform/win32/notify_icon_record.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/x11_display_access.h"

namespace {

std::mutex flashes_lock;

std::vector<FlashRecord>& Flashes() {
  static auto* flashes = new std::vector<FlashRecord>();
  return *flashes;
}

// The hint before the change.
bool SetUrgency(HWND window, bool urgent) {
  X11DisplayAccess access;
  if (!access.display)
    return false;
  Window x_window = static_cast<Window>(reinterpret_cast<uintptr_t>(window));
  XWMHints* hints = XGetWMHints(access.display, x_window);
  XWMHints fresh{};
  XWMHints* target = hints ? hints : &fresh;
  bool was_urgent = (target->flags & XUrgencyHint) != 0;
  if (urgent)
    target->flags |= XUrgencyHint;
  else
    target->flags &= ~XUrgencyHint;
  XSetWMHints(access.display, x_window, target);
  if (hints)
    XFree(hints);
  access.connection.TakeError();
  return was_urgent;
}

}  // namespace

BOOL FlashWindowEx(const FLASHWINFO* info) {
  if (!info || info->cbSize != sizeof(FLASHWINFO) || !info->hwnd)
    return FALSE;
  {
    std::lock_guard<std::mutex> hold(flashes_lock);
    Flashes().push_back(FlashRecord{info->hwnd, info->dwFlags, info->uCount});
  }
  if (!IsDisplayHandle(info->hwnd))
    return FALSE;
  return SetUrgency(info->hwnd, info->dwFlags != FLASHW_STOP) ? TRUE : FALSE;
}

std::vector<FlashRecord> FlashRecords() {
  std::lock_guard<std::mutex> hold(flashes_lock);
  return Flashes();
}
