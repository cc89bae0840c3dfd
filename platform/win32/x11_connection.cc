#include "platform/win32/x11_connection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> had_error{false};

int RecordError(Display*, XErrorEvent*) {
  had_error = true;
  return 0;
}

}  // namespace

X11Connection& X11Connection::Get() {
  static X11Connection* connection = new X11Connection();  // lives as long as the process
  return *connection;
}

_XDisplay* X11Connection::display() {
  if (tried_)
    return display_;
  tried_ = true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !name[0])
    return nullptr;
  XInitThreads();
  display_ = XOpenDisplay(nullptr);
  if (display_)
    XSetErrorHandler(RecordError);
  return display_;
}

unsigned long X11Connection::Atom(const std::string& name) {
  return XInternAtom(display_, name.c_str(), False);
}

bool X11Connection::TakeError() {
  if (display_)
    XSync(display_, False);
  return had_error.exchange(false);
}
