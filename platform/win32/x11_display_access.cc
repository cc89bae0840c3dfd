/*
 * Holds the connection's lock for the object's lifetime and, after releasing it, posts WM_NULL to
 * the pump thread if events are left in Xlib's queue.
 */
#include "platform/win32/x11_display_access.h"

#include <X11/Xlib.h>

#include <atomic>

#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"

namespace {

std::atomic<DWORD> pump_thread{0};

}  // namespace

X11DisplayAccess::X11DisplayAccess() : hold_(connection.lock()) {
  display = connection.display();
}

X11DisplayAccess::~X11DisplayAccess() {
  // The queue is read while the lock is held, and the post waits until after the unlock so that
  // the woken thread can take the lock.
  bool queued = display && XQLength(display) > 0;
  hold_.unlock();
  DWORD pump = pump_thread;
  if (queued && pump != 0 && pump != GetCurrentThreadId())
    PostThreadMessageW(pump, WM_NULL, 0, 0);
}

void X11DisplayAccess::SetPumpThread(DWORD thread_id) {
  pump_thread = thread_id;
}

DWORD X11DisplayAccess::PumpThread() {
  return pump_thread;
}
