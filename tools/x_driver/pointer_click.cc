/*
 * Clicks in a window by moving the display's own pointer there and pressing the left button
 * through XTest, so the server delivers the events as ordinary input.
 */
#include "tools/x_driver/pointer_click.h"

#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace {

// Time for the program to see the move before the press, as a hand would leave it.
constexpr useconds_t kStepMicroseconds = 80000;

// An offset of -1 in an extent of 300 gives 299, the last pixel.
int FromEdge(int offset, int extent) {
  return offset < 0 ? extent + offset : offset;
}

}  // namespace

bool ClickInWindow(Display* display, Window window, int x, int y) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
    return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes))
    return false;
  int root_x = 0, root_y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, attributes.root, FromEdge(x, attributes.width),
                        FromEdge(y, attributes.height), &root_x, &root_y, &child);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  // XSync sends the buffered request and waits for the server, so the pause starts after the move
  // is processed.
  XSync(display, False);
  usleep(kStepMicroseconds);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  usleep(kStepMicroseconds);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  return true;
}
