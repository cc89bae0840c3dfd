#pragma once

// Holds the display connection for one use. A round trip made on another thread may read events
// off the socket into Xlib's queue, where the pump's poll() cannot see them: the pump's thread is
// then woken.

#include <mutex>

#include "platform/win32/windows_types.h"
#include "platform/win32/x11_connection.h"

class X11DisplayAccess {
 public:
  X11DisplayAccess();
  ~X11DisplayAccess();
  X11DisplayAccess(const X11DisplayAccess&) = delete;
  X11DisplayAccess& operator=(const X11DisplayAccess&) = delete;

  // The thread that reads the display's events (0 until one does).
  static void SetPumpThread(DWORD thread_id);
  static DWORD PumpThread();

  X11Connection& connection = X11Connection::Get();
  // Null when there is no display.
  _XDisplay* display = nullptr;

 private:
  std::unique_lock<std::mutex> hold_;
};
