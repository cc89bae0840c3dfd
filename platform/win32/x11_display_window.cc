// Making the X window of a new top-level window and its display back end.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/native_path.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/x11_back_end.h"
#include "platform/win32/x11_display_access.h"
#include "platform/win32/x11_events.h"
#include "platform/win32/x11_input_method.h"
#include "platform/win32/x11_window_hints.h"

namespace {

constexpr wchar_t kToolTipClass[] = L"tooltips_class32";
// XSelectInput replaces a window's whole mask, so later additions must be or'ed with this one.
// PropertyChangeMask is what brings the minimized and maximized changes.
constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | FocusChangeMask |
                               PointerMotionMask | ButtonPressMask | ButtonReleaseMask |
                               EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                               PropertyChangeMask;

struct VisualChoice {
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = None;
};

// A 32-bit visual lets a compositor blend the window's alpha; its colormap is made once.
VisualChoice ChooseVisual(Display* display) {
  static VisualChoice chosen;
  // A non-null visual marks the choice as made. Nothing here locks the static, so callers hold the
  // display lock.
  if (chosen.visual)
    return chosen;
  int screen = DefaultScreen(display);
  XVisualInfo info;
  if (XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
    chosen.visual = info.visual;
    chosen.depth = 32;
    chosen.colormap = XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
    return chosen;
  }
  chosen.visual = DefaultVisual(display, screen);
  chosen.depth = DefaultDepth(display, screen);
  chosen.colormap = DefaultColormap(display, screen);
  return chosen;
}

// Pop-ups that belong to another window, and tool tips, are placed by us, not the window manager.
bool PlacedByUs(const WindowTable::Entry& entry) {
  if (entry.class_name == kToolTipClass)
    return true;
  // A pop-up without an owner is left to the window manager.
  return entry.state && (entry.state->style & WS_POPUP) && entry.state->owner;
}

// X carries window positions as signed 16-bit numbers, so 40000 becomes 32767. CW_USEDEFAULT is
// tested first because, as the lowest int, it would otherwise be clamped to -32768.
int Coordinate(int value) {
  if (value == CW_USEDEFAULT)
    return 0;
  return value < -32768 ? -32768 : value > 32767 ? 32767 : value;
}

// X refuses a window of zero width or height, so 0 and negative extents become 1.
unsigned int Extent(int value) {
  return value < 1 ? 1u : value > 32767 ? 32767u : static_cast<unsigned int>(value);
}

Window MakeWindow(Display* display,
                  const WindowTable::Entry& entry,
                  const VisualChoice& visual,
                  int x,
                  int y,
                  int width,
                  int height) {
  XSetWindowAttributes attributes{};
  // A window whose depth differs from its parent's needs its own colormap and border pixel. If
  // they were left to be copied from a root of another depth, the server would answer BadMatch.
  attributes.colormap = visual.colormap;
  attributes.border_pixel = 0;
  // Without a background the server does not paint exposed areas itself before the window draws
  // them.
  attributes.background_pixmap = None;
  attributes.override_redirect = PlacedByUs(entry) ? True : False;
  attributes.event_mask = kWindowEvents;
  unsigned long mask = CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect | CWEventMask;
  return XCreateWindow(display, DefaultRootWindow(display), Coordinate(x), Coordinate(y),
                       Extent(width), Extent(height), 0, visual.depth, InputOutput, visual.visual,
                       mask, &attributes);
}

void SetIdentity(X11DisplayAccess& access,
                 Window window,
                 const WindowTable::Entry& entry,
                 LPCWSTR window_name) {
  Display* display = access.display;
  std::string class_name = Utf8FromWide(entry.class_name);
  // The hint points into class_name, which must live until XSetClassHint returns. The same text
  // serves as instance name and class name.
  XClassHint hint{class_name.data(), class_name.data()};
  XSetClassHint(display, window, &hint);
  SetWindowTitle(display, window, window_name ? Utf8FromWide(window_name) : std::string());
  // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the id must not
  // be passed as an int.
  long pid = getpid();
  XChangeProperty(display, window, access.connection.Atom("_NET_WM_PID"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  // With this protocol set, the window manager's close button arrives as a client message, which
  // the event reader turns into a close request. Without it the manager may cut the whole
  // connection.
  Atom delete_window = access.connection.Atom("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &delete_window, 1);
  SetUndecorated(display, window);
  // The windows place themselves; a window manager would otherwise choose the position.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = USPosition | USSize;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
}

void SetRelations(X11DisplayAccess& access, Window window, const WindowTable::Entry& entry) {
  if (!entry.state)
    return;
  DWORD ex_style = entry.state->ex_style;
  SetWindowKind(access.display, window, (ex_style & WS_EX_TOOLWINDOW) != 0,
                (ex_style & WS_EX_TOPMOST) != 0);
  uint64_t owner = reinterpret_cast<uint64_t>(entry.state->owner);
  // An X window id fits in 32 bits, so an owner handle with higher bits set cannot name one and
  // gets no hint.
  if (owner != 0 && (owner >> 32) == 0)
    XSetTransientForHint(access.display, window, static_cast<Window>(owner));
}

}  // namespace

bool DisplayAvailable() {
  if (HeadlessWindowsInUse())
    return false;
  X11DisplayAccess access;
  return access.display != nullptr;
}

HWND CreateDisplayWindow(const WindowTable::Entry& entry,
                         LPCWSTR window_name,
                         int x,
                         int y,
                         int width,
                         int height) {
  HWND handle = nullptr;
  VisualChoice visual;
  int descriptor = -1;
  {
    // The lock must end with this block, because starting the pump below requires that the caller
    // does not hold it.
    X11DisplayAccess access;
    if (!access.display) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    visual = ChooseVisual(access.display);
    Window window = MakeWindow(access.display, entry, visual, x, y, width, height);
    SetIdentity(access, window, entry, window_name);
    SetRelations(access, window, entry);
    if (entry.state) {
      // The input method may need event kinds the window did not ask for. They are added to the
      // window's own, and 0 means there is nothing to add.
      long events = X11InputMethod::Get().Attach(access.display, window,
                                                 reinterpret_cast<HWND>(uintptr_t{window}));
      if (events)
        XSelectInput(access.display, window, kWindowEvents | events);
    }
    // Waits until the server has handled the requests above, so the window exists there before its
    // handle is handed out.
    XSync(access.display, False);
    handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
    descriptor = ConnectionNumber(access.display);
  }
  PumpDisplayEventsOnThisThread(descriptor);
  if (!WindowTable::Get().AddWithHandle(handle, entry)) {
    ForgetWindow(handle);
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return nullptr;
  }
  // The back end belongs to the state and gets a plain pointer back to it. It keeps the depth and
  // visual that the window was created with.
  if (entry.state)
    entry.state->back_end =
        std::make_unique<X11BackEnd>(handle, entry.state.get(), visual.depth, visual.visual);
  return handle;
}
