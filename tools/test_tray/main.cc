// A minimal system tray for tests: it owns the screen's tray selection, says so to the clients
// (MANAGER) and embeds every icon that asks to dock (XEmbed), printing "docked <window>" for
// each. It runs until it is ended by a signal.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;
constexpr int kIconSize = 24;

// An icon that vanished while it docked is no reason to stop.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

void SendClientMessage(Display* display, Window to, Atom type, long mask, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int at = 0; at < 5; ++at)
    event.xclient.data.l[at] = data[at];
  XSendEvent(display, to, False, mask, &event);
}

void Dock(Display* display, Window tray, Window icon, int slot) {
  XAddToSaveSet(display, icon);
  XReparentWindow(display, icon, tray, slot * kIconSize, 0);
  XResizeWindow(display, icon, kIconSize, kIconSize);
  XMapWindow(display, icon);
  SendClientMessage(display, icon, XInternAtom(display, "_XEMBED", False), NoEventMask,
                    {CurrentTime, kEmbeddedNotify, 0, static_cast<long>(tray), 0});
  XSync(display, False);
  std::printf("docked %lu\n", icon);
  std::fflush(stdout);
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "test_tray: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  Window tray = XCreateSimpleWindow(display, root, 0, 0, 8 * kIconSize, kIconSize, 0, 0, 0);
  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  Atom selection = XInternAtom(display, name.c_str(), False);
  XSetSelectionOwner(display, selection, tray, CurrentTime);
  if (XGetSelectionOwner(display, selection) != tray) {
    std::fprintf(stderr, "test_tray: the tray selection is taken\n");
    return 1;
  }
  XMapWindow(display, tray);
  SendClientMessage(display, root, XInternAtom(display, "MANAGER", False), StructureNotifyMask,
                    {CurrentTime, static_cast<long>(selection), static_cast<long>(tray), 0, 0});
  XSync(display, False);
  std::printf("tray ready %lu\n", tray);
  std::fflush(stdout);

  Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  int docked = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.message_type != opcode ||
        event.xclient.data.l[1] != kRequestDock)
      continue;
    Dock(display, tray, static_cast<Window>(event.xclient.data.l[2]), docked++ % 8);
  }
}
