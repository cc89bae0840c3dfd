#pragma once

// The process's connection to the X display, opened on first use. Every call on it is made while
// holding lock(); errors from requests about other clients' windows (which may vanish at any
// moment) are caught instead of ending the process. A display named by DISPLAY that cannot be
// opened is reported once on standard error; a connection lost later ends the process through
// the display-lost handler (top_level_window_api.h), never through Xlib's own exit.

#include <cstdint>
#include <mutex>
#include <string>

struct _XDisplay;

class X11Connection {
 public:
  static X11Connection& Get();

  // Null when there is no display; the caller holds lock().
  _XDisplay* display();
  std::mutex& lock() { return lock_; }
  // The atom of a name (made when new); the caller holds lock().
  unsigned long Atom(const std::string& name);
  // Errors since the last call, after a round trip; the caller holds lock().
  bool TakeError();

 private:
  X11Connection() = default;

  std::mutex lock_;
  bool tried_ = false;
  _XDisplay* display_ = nullptr;
};
