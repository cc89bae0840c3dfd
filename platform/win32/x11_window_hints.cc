/*
 * Describes a window to the X11 window manager in two ways: by writing properties straight onto
 * the window, and by sending client messages to the root window. The title, icon, frame and kind
 * functions replace the whole property, so the last call wins. RequestWindowState instead packs an
 * action and up to two atoms and hands them to SendToWindowManager, which leaves the change to the
 * window manager. Atoms are looked up by name on each call and nothing is cached here.
 */
#include "platform/win32/x11_window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Atom AtomOf(Display* display, const std::string& name) {
  // False means "not only if it exists": the server creates a missing atom, so a name works even
  // before another client has used it.
  return XInternAtom(display, name.c_str(), False);
}

void SetAtoms(Display* display,
              Window window,
              const std::string& property,
              const std::vector<std::string>& names) {
  // Atom is an unsigned long, which is the element layout Xlib expects for format 32 data, so the
  // vector can be passed as it stands.
  std::vector<Atom> atoms;
  for (const std::string& name : names)
    atoms.push_back(AtomOf(display, name));
  // An empty list still writes the property with zero items, which wipes atoms set by an earlier
  // call.
  XChangeProperty(display, window, AtomOf(display, property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

}  // namespace

void SetWindowTitle(_XDisplay* display, unsigned long window, const std::string& title) {
  XStoreName(display, window, title.c_str());
  // With format 8 the count is in bytes, not characters: a title of one "é" has a count of 2.
  XChangeProperty(display, window, AtomOf(display, "_NET_WM_NAME"), AtomOf(display, "UTF8_STRING"),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

void SetWindowIcons(_XDisplay* display,
                    unsigned long window,
                    const std::vector<unsigned long>& words) {
  Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  if (words.empty()) {
    XDeleteProperty(display, window, property);
    return;
  }
  // Format 32 properties travel as longs on the client side, whatever their width.
  XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(words.data()),
                  static_cast<int>(words.size()));
}

void SetUndecorated(_XDisplay* display, unsigned long window) {
  // Bit 1 of flags marks the decorations field as valid. Without it the 0 in that field would be
  // ignored and the frame would stay.
  constexpr long kDecorationsFlag = 1L << 1;
  // flags, functions, decorations, input mode, status
  const long hints[5] = {kDecorationsFlag, 0, 0, 0, 0};
  Atom atom = AtomOf(display, "_MOTIF_WM_HINTS");
  // The property's type is the same atom as its name, as is the custom for Motif hints.
  XChangeProperty(display, window, atom, atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetWindowKind(_XDisplay* display, unsigned long window, bool tool_window, bool topmost) {
  SetAtoms(display, window, "_NET_WM_WINDOW_TYPE",
           {tool_window ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL"});
  // A plain window leaves this list empty, so earlier states are cleared; tool_window and topmost
  // together give two atoms.
  std::vector<std::string> states;
  if (tool_window)
    states.push_back("_NET_WM_STATE_SKIP_TASKBAR");
  if (topmost)
    states.push_back("_NET_WM_STATE_ABOVE");
  SetAtoms(display, window, "_NET_WM_STATE", states);
}

void RequestWindowState(_XDisplay* display,
                        unsigned long window,
                        bool add,
                        const std::vector<std::string>& atoms) {
  constexpr long kRemove = 0, kAdd = 1, kFromApplication = 1;
  // The message has two atom slots. A missing atom is sent as 0, and atoms after the second are
  // ignored.
  long first = atoms.size() > 0 ? static_cast<long>(AtomOf(display, atoms[0])) : 0;
  long second = atoms.size() > 1 ? static_cast<long>(AtomOf(display, atoms[1])) : 0;
  SendToWindowManager(display, window, "_NET_WM_STATE",
                      {add ? kAdd : kRemove, first, second, kFromApplication});
}

void SendToWindowManager(_XDisplay* display,
                         unsigned long window,
                         const std::string& type,
                         const std::vector<long>& data) {
  // Zeroing the event keeps unused data slots at 0 when fewer than five values are given; values
  // past the fifth are dropped.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf(display, type);
  event.xclient.format = 32;
  for (size_t i = 0; i < data.size() && i < 5; ++i)
    event.xclient.data.l[i] = data[i];
  // The event goes to the root window with the substructure masks because the window manager
  // selects those there; the window it concerns travels inside the message.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}
