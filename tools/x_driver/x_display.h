#pragma once

// The driver's own connection to the display named by DISPLAY. X errors (a window that has gone
// meanwhile) are counted, not fatal, so that each step can tell and fail on its own.

#include <X11/Xlib.h>

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  Display* get() const { return display_; }
  explicit operator bool() const { return display_ != nullptr; }
  // Whether an X error arrived since the last call, after a round trip.
  bool TakeError();

 private:
  Display* display_ = nullptr;
};
