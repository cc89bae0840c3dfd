/*
 * Lists the viewable children of the root window and picks windows out by property, process or
 * stacking order. ViewableTopWindows takes a fresh snapshot on each call, and both searches walk
 * it. Properties go through Cardinals, where a missing or wrongly typed one becomes an empty
 * vector. Nothing is kept between calls, and a window may disappear between the listing and a
 * later query.
 */
#include "tools/x_driver/top_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace {

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Asks for at most two 32-bit items, enough for a handle or a process id.
std::vector<unsigned long> Cardinals(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom atom = XInternAtom(display, name, False);
  int status = XGetWindowProperty(display, window, atom, 0, 2, False, XA_CARDINAL, &type, &format,
                                  &count, &after, &data);
  std::vector<unsigned long> values;
  if (status == Success && data && format == 32) {
    // Xlib hands format 32 data back as an array of longs, even where a long has 64 bits.
    const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
    values.assign(words, words + count);
  }
  if (data)
    XFree(data);
  return values;
}

// A handle property is two 32-bit cardinals, low half first.
bool MarkedWith(Display* display, Window window, const char* name) {
  std::vector<unsigned long> halves = Cardinals(display, window, name);
  if (halves.size() != 2)
    return false;
  // Masking drops any sign extension in the longs. Halves 0x400007 and 0 give 0x400007, which must
  // equal the window's own id.
  unsigned long long value = (halves[0] & 0xFFFFFFFFull) | ((halves[1] & 0xFFFFFFFFull) << 32);
  return value == window;
}

bool IsToolTip(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint))
    return false;
  bool tool_tip = hint.res_class && strcmp(hint.res_class, "tooltips_class32") == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return tool_tip;
}

}  // namespace

std::vector<Window> ViewableTopWindows(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> shown;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return shown;
  // XQueryTree lists children bottom to top, and FindWindowAbove relies on that order being kept.
  for (unsigned int i = 0; i < count; ++i) {
    if (Viewable(display, children[i]))
      shown.push_back(children[i]);
  }
  if (children)
    XFree(children);
  return shown;
}

unsigned long WindowProcess(Display* display, Window window) {
  std::vector<unsigned long> values = Cardinals(display, window, "_NET_WM_PID");
  return values.empty() ? 0 : values[0];
}

Window FindMarkedWindow(Display* display, const char* name) {
  for (Window window : ViewableTopWindows(display)) {
    if (MarkedWith(display, window, name))
      return window;
  }
  return None;
}

Window FindWindowAbove(Display* display, Window below) {
  std::vector<Window> shown = ViewableTopWindows(display);
  auto position = std::find(shown.begin(), shown.end(), below);
  if (position == shown.end())
    return None;
  unsigned long process = WindowProcess(display, below);
  // Walks down from the top and stops at `below`: with {A, B, C, D} and B given, D is tried, then
  // C.
  for (auto above = shown.end(); above - 1 != position; --above) {
    Window window = *(above - 1);
    if (!IsToolTip(display, window) && WindowProcess(display, window) == process)
      return window;
  }
  return None;
}
