/*
 * Picks an X cursor-font shape for a system cursor id and keeps the X cursor made for it in a map
 * that later calls read first. The map has no lock of its own, so it relies on the display lock
 * the caller holds.
 */
#include "platform/win32/x11_cursors.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <cstdint>
#include <map>

namespace {

// The system cursor ids (cursor_api.h and the sizing ones) and their cursor-font shapes.
unsigned int FontShape(uintptr_t id) {
  switch (id) {
    case 32513:
      return XC_xterm;
    case 32649:
      return XC_hand2;
    case 32642:  // north-west to south-east
      return XC_bottom_right_corner;
    case 32643:  // north-east to south-west
      return XC_bottom_left_corner;
    case 32644:
      return XC_sb_h_double_arrow;
    case 32645:
      return XC_sb_v_double_arrow;
    case 32646:
      return XC_fleur;
    default:
      return XC_left_ptr;
  }
}

Cursor InvisibleCursor(Display* display) {
  char empty = 0;
  // The one-pixel bitmap is both source and mask. Its mask bit is zero, so nothing is drawn, and
  // the cursor outlives the pixmap freed below.
  Pixmap pixmap = XCreateBitmapFromData(display, DefaultRootWindow(display), &empty, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display, pixmap);
  return cursor;
}

}  // namespace

unsigned long DisplayCursor(_XDisplay* display, HCURSOR cursor) {
  // No cursor-font shape has this value, so null gets a map key of its own.
  constexpr unsigned int kInvisible = ~0u;
  static auto* cursors = new std::map<unsigned int, Cursor>();  // by shape, kept for the process
  uintptr_t id = reinterpret_cast<uintptr_t>(cursor);
  unsigned int shape = id == 0 ? kInvisible : FontShape(id);
  auto found = cursors->find(shape);
  if (found != cursors->end())
    return found->second;
  Cursor made = shape == kInvisible ? InvisibleCursor(display) : XCreateFontCursor(display, shape);
  (*cursors)[shape] = made;
  return made;
}
