#include "platform/win32/x11_tray_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>
#include <string>

#include "platform/win32/input_api.h"
#include "platform/win32/x11_display_access.h"

namespace {

constexpr int kIconSize = 24;
// The launcher's gold, so that the icon is found in the tray.
constexpr unsigned long kIconColour = 0xE2AE4A;
constexpr long kSystemTrayRequestDock = 0;
constexpr long kXEmbedMapped = 1;

struct TrayIcon {
  HWND owner = nullptr;
  UINT id = 0;
  UINT callback_message = 0;
  Window docked_to = None;
  Time last_left_press = 0;
  bool has_left_press = false;
};

// Used with the display held.
std::map<Window, TrayIcon>& Icons() {
  static auto* icons = new std::map<Window, TrayIcon>();
  return *icons;
}

Window TrayManager(X11DisplayAccess& access) {
  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(access.display));
  return XGetSelectionOwner(access.display, access.connection.Atom(name));
}

void RequestDock(X11DisplayAccess& access, Window icon, TrayIcon& record) {
  Window manager = TrayManager(access);
  record.docked_to = None;
  if (manager == None)
    return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = manager;
  event.xclient.message_type = access.connection.Atom("_NET_SYSTEM_TRAY_OPCODE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = kSystemTrayRequestDock;
  event.xclient.data.l[2] = static_cast<long>(icon);
  XSendEvent(access.display, manager, False, NoEventMask, &event);
  if (!access.connection.TakeError())
    record.docked_to = manager;
}

// A tray that starts (or restarts) says so on the root window; the icons then dock with it.
void WatchForTrays(X11DisplayAccess& access) {
  static bool watching = false;
  if (watching)
    return;
  watching = true;
  XWindowAttributes attributes;
  Window root = DefaultRootWindow(access.display);
  if (XGetWindowAttributes(access.display, root, &attributes))
    XSelectInput(access.display, root, attributes.your_event_mask | StructureNotifyMask);
}

bool IsTrayAnnouncement(X11DisplayAccess& access, const XEvent& event) {
  if (event.type != ClientMessage || event.xclient.window != DefaultRootWindow(access.display) ||
      event.xclient.message_type != access.connection.Atom("MANAGER"))
    return false;
  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(access.display));
  return static_cast<Atom>(event.xclient.data.l[1]) == access.connection.Atom(name);
}

Window MakeIconWindow(X11DisplayAccess& access) {
  Display* display = access.display;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = kIconColour;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  Window icon = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kIconSize, kIconSize, 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
  char name[] = "LauncherTrayIcon";
  XClassHint hint{name, name};
  XSetClassHint(display, icon, &hint);
  long info[2] = {0, kXEmbedMapped};  // protocol version 0, map me
  Atom xembed_info = access.connection.Atom("_XEMBED_INFO");
  XChangeProperty(display, icon, xembed_info, xembed_info, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  return icon;
}

// Version 4 callbacks: the event and the icon id in lParam, the anchor point in wParam.
MSG Callback(const TrayIcon& record, UINT event, int x, int y) {
  MSG message{};
  message.hwnd = record.owner;
  message.message = record.callback_message;
  message.wParam = static_cast<WPARAM>(static_cast<uint16_t>(x)) |
                   (static_cast<WPARAM>(static_cast<uint16_t>(y)) << 16);
  message.lParam = static_cast<LPARAM>(event | (static_cast<uint32_t>(record.id & 0xFFFF) << 16));
  return message;
}

UINT ButtonEvent(const XButtonEvent& button, TrayIcon& record) {
  bool down = button.type == ButtonPress;
  if (button.button == Button3)
    return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (button.button != Button1)
    return 0;
  if (!down)
    return WM_LBUTTONUP;
  bool second =
      record.has_left_press && button.time - record.last_left_press <= GetDoubleClickTime();
  // A third press starts a new pair.
  record.has_left_press = !second;
  record.last_left_press = button.time;
  return second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

}  // namespace

unsigned long X11AddTrayIcon(HWND owner, UINT id, UINT callback_message) {
  X11DisplayAccess access;
  if (!access.display)
    return 0;
  WatchForTrays(access);
  Window icon = MakeIconWindow(access);
  TrayIcon& record = Icons()[icon];
  record.owner = owner;
  record.id = id;
  record.callback_message = callback_message;
  RequestDock(access, icon, record);
  XFlush(access.display);
  return icon;
}

void X11SetTrayIconCallback(unsigned long icon, UINT callback_message) {
  X11DisplayAccess access;
  auto found = Icons().find(icon);
  if (found != Icons().end())
    found->second.callback_message = callback_message;
}

void X11RemoveTrayIcon(unsigned long icon) {
  X11DisplayAccess access;
  if (Icons().erase(icon) == 0 || !access.display)
    return;
  XDestroyWindow(access.display, icon);
  access.connection.TakeError();
}

bool X11TrayIconDocked(unsigned long icon) {
  X11DisplayAccess access;
  auto found = Icons().find(icon);
  if (!access.display || found == Icons().end())
    return false;
  Window manager = TrayManager(access);
  if (manager == None)
    return false;
  if (found->second.docked_to != manager)
    RequestDock(access, icon, found->second);
  return found->second.docked_to == manager;
}

bool X11TakeTrayIconEvent(X11DisplayAccess& access, const XEvent& event, MSG* callback) {
  *callback = MSG{};
  if (IsTrayAnnouncement(access, event)) {
    for (auto& [icon, record] : Icons())
      RequestDock(access, icon, record);
    return true;
  }
  auto found = Icons().find(event.xany.window);
  if (found == Icons().end())
    return false;
  TrayIcon& record = found->second;
  // A tray that ended gives the icon back to the root window, where it must not stand alone.
  if (event.type == ReparentNotify && event.xreparent.parent == DefaultRootWindow(access.display)) {
    XUnmapWindow(access.display, found->first);
    record.docked_to = None;
    return true;
  }
  if (event.type != ButtonPress && event.type != ButtonRelease)
    return true;
  UINT callback_event = ButtonEvent(event.xbutton, record);
  if (callback_event != 0 && record.callback_message != 0)
    *callback = Callback(record, callback_event, event.xbutton.x_root, event.xbutton.y_root);
  return true;
}
