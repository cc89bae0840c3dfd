/*
 * Keeps one small X window per notification icon, gets it embedded by the desktop's tray and turns
 * its mouse events into callback messages. A table keyed by the X window holds each icon's owner,
 * picture and docking state; it is shared by all the functions here and touched only with the
 * display held. Adding an icon creates its window and asks the tray to dock it, and the request is
 * repeated when a tray announces itself or the selection has a new owner. Setting a picture only
 * stores it and provokes an Expose; the drawing happens when the event hook receives that event.
 */
#include "platform/win32/x11_tray_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/x11_display_access.h"

namespace {

constexpr int kIconSize = 24;
// The night blue of the program's icon: its rounded corners fade into it, and without a picture
// the icon is still a tile of the launcher's.
constexpr uint32_t kIconBackground = 0x10132A;
constexpr long kSystemTrayRequestDock = 0;
constexpr long kXEmbedMapped = 1;

struct TrayIcon {
  HWND owner = nullptr;
  UINT id = 0;
  UINT callback_message = 0;
  // The tray last asked to embed the icon without an X error, or None. It records the request, not
  // proof that the tray took the icon.
  Window docked_to = None;
  Time last_left_press = 0;
  // Whether last_left_press can still be the first half of a double click.
  bool has_left_press = false;
  // Straight ARGB.
  std::vector<uint32_t> picture;
  int picture_width = 0;
  int picture_height = 0;
};

// Used with the display held.
std::map<Window, TrayIcon>& Icons() {
  // Allocated once and never destroyed, so it stays usable while other static objects are torn
  // down at exit.
  static auto* icons = new std::map<Window, TrayIcon>();
  return *icons;
}

// The selection a tray of the default screen owns.
Atom TraySelection(X11DisplayAccess& access) {
  return access.connection.Atom("_NET_SYSTEM_TRAY_S" +
                                std::to_string(DefaultScreen(access.display)));
}

// None when no tray is running.
Window TrayManager(X11DisplayAccess& access) {
  return XGetSelectionOwner(access.display, TraySelection(access));
}

void RequestDock(X11DisplayAccess& access, Window icon, TrayIcon& record) {
  Window manager = TrayManager(access);
  // Cleared first, so that a missing tray or a failed request leaves the icon marked as not
  // docked.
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
  // With an empty event mask the event goes to the client that created the manager window,
  // whatever events it has selected.
  XSendEvent(access.display, manager, False, NoEventMask, &event);
  // The tray can go away between the lookup and the send; the X error then keeps the icon from
  // being counted as docked.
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
  // XSelectInput replaces this client's whole mask on the root window, so the events already
  // selected there are added back in.
  if (XGetWindowAttributes(access.display, root, &attributes))
    XSelectInput(access.display, root, attributes.your_event_mask | StructureNotifyMask);
}

bool IsTrayAnnouncement(X11DisplayAccess& access, const XEvent& event) {
  if (event.type != ClientMessage || event.xclient.window != DefaultRootWindow(access.display) ||
      event.xclient.message_type != access.connection.Atom("MANAGER"))
    return false;
  // Other kinds of manager announce themselves with the same message; the selection atom in the
  // second value tells a tray of this screen apart.
  return static_cast<Atom>(event.xclient.data.l[1]) == TraySelection(access);
}

// The window is created unmapped and is not mapped here; the mapped flag in _XEMBED_INFO asks the
// tray to do it once the icon is embedded.
Window MakeIconWindow(X11DisplayAccess& access) {
  Display* display = access.display;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = kIconBackground;
  // Buttons give the clicks, structure events tell when the icon is handed back to the root
  // window, and exposure triggers drawing.
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | ExposureMask;
  Window icon = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kIconSize, kIconSize, 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
  char name[] = "LauncherTrayIcon";
  XClassHint hint{name, name};
  XSetClassHint(display, icon, &hint);
  // Xlib takes 32-bit format property data as an array of long, whatever the size of long.
  long info[2] = {0, kXEmbedMapped};  // protocol version 0, map me
  Atom xembed_info = access.connection.Atom("_XEMBED_INFO");
  XChangeProperty(display, icon, xembed_info, xembed_info, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  return icon;
}

// Blends each colour by alpha and drops the alpha byte. White at alpha 128 over the background's
// 0x2A gives (32640 + 5334 + 127) / 255 = 149; alpha 0 gives the background unchanged.
uint32_t OverBackground(uint32_t argb) {
  uint32_t alpha = argb >> 24;
  uint32_t mixed = 0;
  for (int shift : {0, 8, 16}) {
    uint32_t over = (argb >> shift) & 0xFF, under = (kIconBackground >> shift) & 0xFF;
    mixed |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
  }
  return mixed;
}

// The picture scaled (nearest pixel) to the window's size, over the background.
void DrawPicture(X11DisplayAccess& access, Window icon, const TrayIcon& record) {
  Window root = None;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  // Without a picture the window keeps its background colour. The limit of 512 bounds the buffer,
  // since the tray decides the window's size.
  if (record.picture.empty() ||
      !XGetGeometry(access.display, icon, &root, &x, &y, &width, &height, &border, &depth) ||
      width == 0 || height == 0 || width > 512 || height > 512)
    return;
  Visual* visual = DefaultVisual(access.display, DefaultScreen(access.display));
  XImage* image =
      XCreateImage(access.display, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (!image)
    return;
  // Xlib works out bytes_per_line when the image is created, so the buffer can only be sized
  // afterwards.
  std::vector<char> data(static_cast<size_t>(image->bytes_per_line) * height);
  image->data = data.data();
  for (unsigned int row = 0; row < height; ++row) {
    for (unsigned int column = 0; column < width; ++column) {
      // Multiplying before dividing keeps the index inside the picture: for 32 pixels shown in 24,
      // column 23 reads 23 * 32 / 24 = 30.
      size_t source =
          static_cast<size_t>(row * record.picture_height / height) * record.picture_width +
          column * record.picture_width / width;
      XPutPixel(image, static_cast<int>(column), static_cast<int>(row),
                OverBackground(record.picture[source]));
    }
  }
  GC gc = XCreateGC(access.display, icon, 0, nullptr);
  XPutImage(access.display, icon, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(access.display, gc);
  // XDestroyImage would otherwise free the buffer itself, and the vector would free it again.
  image->data = nullptr;  // the vector owns the pixels
  XDestroyImage(image);
}

// Version 4 callbacks: the event and the icon id in lParam, the anchor point in wParam.
MSG Callback(const TrayIcon& record, UINT event, int x, int y) {
  // Coordinates are cut to 16 bits, so -5 on a monitor left of the origin travels as 0xFFFB. Icon
  // 7 with WM_LBUTTONUP (0x0202) gives lParam 0x00070202; higher bits of the id are lost.
  MSG message{};
  message.hwnd = record.owner;
  message.message = record.callback_message;
  message.wParam = static_cast<WPARAM>(static_cast<uint16_t>(x)) |
                   (static_cast<WPARAM>(static_cast<uint16_t>(y)) << 16);
  message.lParam = static_cast<LPARAM>(event | (static_cast<uint32_t>(record.id & 0xFFFF) << 16));
  return message;
}

// Returns 0 for buttons other than left and right, the wheel included. Only left presses change
// the record.
UINT ButtonEvent(const XButtonEvent& button, TrayIcon& record) {
  bool down = button.type == ButtonPress;
  if (button.button == Button3)
    return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (button.button != Button1)
    return 0;
  if (!down)
    return WM_LBUTTONUP;
  // With a double-click time of 500, left presses at 1000, 1300 and 1500 give down, double click
  // and down.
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
  // Watching starts before the dock request, so a tray that appears between the two is still
  // noticed.
  WatchForTrays(access);
  Window icon = MakeIconWindow(access);
  TrayIcon& record = Icons()[icon];
  record.owner = owner;
  record.id = id;
  record.callback_message = callback_message;
  // If no tray is there the icon stays in the table undocked, and a later announcement or docking
  // query asks again.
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

void X11SetTrayIconPicture(unsigned long icon, HICON picture) {
  std::vector<uint32_t> argb;
  int width = 0, height = 0;
  // The pixels are fetched before the display is taken. A failed read keeps the old picture, while
  // a null picture skips the read and stores an empty one.
  if (picture && !GetIconPixels(picture, &width, &height, &argb))
    return;
  X11DisplayAccess access;
  auto found = Icons().find(icon);
  if (found == Icons().end() || !access.display)
    return;
  found->second.picture = std::move(argb);
  found->second.picture_width = width;
  found->second.picture_height = height;
  // A zero width and height reach to the window's edges, and True asks the server for the Expose.
  XClearArea(access.display, icon, 0, 0, 0, 0, True);  // redrawn at its Expose
  XFlush(access.display);
}

void X11RemoveTrayIcon(unsigned long icon) {
  X11DisplayAccess access;
  // The record goes first, so events still queued for the window are no longer treated as an
  // icon's.
  if (Icons().erase(icon) == 0 || !access.display)
    return;
  XDestroyWindow(access.display, icon);
  // The window may already be gone, for instance destroyed along with its tray; that error is
  // taken here.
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
  // Still false when the request just made failed.
  return found->second.docked_to == manager;
}

bool X11TakeTrayIconEvent(X11DisplayAccess& access, const XEvent& event, MSG* callback) {
  *callback = MSG{};
  // Tested before the table lookup because an announcement arrives on the root window, which has
  // no record.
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
  // Expose events come in runs, with count telling how many follow. The whole icon is drawn once,
  // at the last; earlier ones are consumed below.
  if (event.type == Expose && event.xexpose.count == 0) {
    DrawPicture(access, found->first, record);
    return true;
  }
  if (event.type != ButtonPress && event.type != ButtonRelease)
    return true;
  UINT callback_event = ButtonEvent(event.xbutton, record);
  // The click has already been recorded for double-click timing, even when the icon has no
  // callback message. The anchor point is in root window coordinates.
  if (callback_event != 0 && record.callback_message != 0)
    *callback = Callback(record, callback_event, event.xbutton.x_root, event.xbutton.y_root);
  return true;
}
