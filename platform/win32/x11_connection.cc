/*
 * Opens the display once and turns Xlib's process-wide error callbacks into a flag that TakeError
 * reads and clears. The flag does not record which request failed, so a caller learns only that
 * something went wrong since the last TakeError.
 */
#include "platform/win32/x11_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/top_level_window_api.h"

namespace {

std::atomic<bool> had_error{false};
std::atomic<DisplayLostHandler> lost_handler{nullptr};

int RecordError(Display*, XErrorEvent*) {
  had_error = true;
  return 0;
}

// Xlib's default would exit() from inside whatever call noticed the loss, running static
// destructors that may touch the dead connection again.
int DisplayLost(Display*) {
  if (DisplayLostHandler handler = lost_handler.load())
    handler();
  std::fputs("The connection to the X display was lost.\n", stderr);
  _exit(1);
}

}  // namespace

void SetDisplayLostHandler(DisplayLostHandler handler) {
  lost_handler = handler;
}

X11Connection& X11Connection::Get() {
  static X11Connection* connection = new X11Connection();  // lives as long as the process
  return *connection;
}

_XDisplay* X11Connection::display() {
  // A failed open is remembered as well and is not tried again.
  if (tried_)
    return display_;
  tried_ = true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !name[0])
    return nullptr;
  // Has to precede every other Xlib call in the process.
  XInitThreads();
  XSetIOErrorHandler(DisplayLost);
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    std::fprintf(stderr, "Cannot open the X display \"%s\"; windows stay in memory.\n", name);
    return nullptr;
  }
  XSetErrorHandler(RecordError);
  return display_;
}

unsigned long X11Connection::Atom(const std::string& name) {
  return XInternAtom(display_, name.c_str(), False);
}

bool X11Connection::TakeError() {
  // Requests are buffered and their errors arrive later; the sync sends them and runs RecordError
  // before the flag is read.
  if (display_)
    XSync(display_, False);
  return had_error.exchange(false);
}
