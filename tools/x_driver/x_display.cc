/*
 * Opens the display and replaces Xlib's process-wide error handler, whose default ends the
 * process, with one that counts errors for TakeError.
 */
#include "tools/x_driver/x_display.h"

namespace {

int errors_seen = 0;

int CountError(Display*, XErrorEvent*) {
  ++errors_seen;
  return 0;
}

}  // namespace

XDisplay::XDisplay() : display_(XOpenDisplay(nullptr)) {
  if (display_)
    XSetErrorHandler(CountError);
}

XDisplay::~XDisplay() {
  if (display_)
    XCloseDisplay(display_);
}

bool XDisplay::TakeError() {
  XSync(display_, False);
  bool seen = errors_seen != 0;
  errors_seen = 0;
  return seen;
}
