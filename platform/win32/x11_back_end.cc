/*
 * Turns changes of a window's state into requests on one X window, whose id is the HWND value
 * itself. Methods open their own X11DisplayAccess and give up quietly when it has no display, so
 * callers must not already hold one. Styles, owner and size are read through state_ and have to be
 * up to date before the method that depends on them is called. The instances share popup_grab,
 * which decides who gets the pointer when a capture ends.
 */
#include "platform/win32/x11_back_end.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/native_path.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/x11_cursors.h"
#include "platform/win32/x11_display_access.h"
#include "platform/win32/x11_input_method.h"
#include "platform/win32/x11_present.h"
#include "platform/win32/x11_window_hints.h"

namespace {

constexpr long kNoDirection = -1;
constexpr long kMoveDirection = 8;

// _NET_WM_MOVERESIZE's direction for a hit code.
long MoveResizeDirection(LRESULT hit_code) {
  switch (hit_code) {
    case HTCAPTION:
      return kMoveDirection;
    // Sizing directions run clockwise from the top left corner, 0 to 7, so a bottom right grip
    // gives 4.
    case HTTOPLEFT:
      return 0;
    case HTTOP:
      return 1;
    case HTTOPRIGHT:
      return 2;
    case HTRIGHT:
      return 3;
    case HTBOTTOMRIGHT:
      return 4;
    case HTBOTTOM:
      return 5;
    case HTBOTTOMLEFT:
      return 6;
    case HTLEFT:
      return 7;
    default:
      return kNoDirection;
  }
}

// X carries positions as signed 16-bit numbers; unclamped, 40000 would arrive as -25536.
int Clamp16(LONG value) {
  return value < -32768 ? -32768 : value > 32767 ? 32767 : static_cast<int>(value);
}

// X refuses a zero-sized window, so an empty or inverted rectangle becomes 1 pixel: right 10 and
// left 30 give -20, then 1.
unsigned int Extent(LONG value) {
  return value < 1 ? 1u : value > 32767 ? 32767u : static_cast<unsigned int>(value);
}

// A round trip to the server. False also covers a window that no longer exists and a mapped one
// with an unmapped ancestor.
bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

constexpr unsigned int kGrabbedEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;

// The active owned pop-up that holds the pointer, so that a press outside the program's windows
// reaches it; None when there is none. Owner thread only.
Window popup_grab = None;

// The program's own windows get their pointer events as usual; the rest come to the pop-up.
void GrabForPopup(Display* display, Window window) {
  XGrabPointer(display, window, True, kGrabbedEvents, GrabModeAsync, GrabModeAsync, None, None,
               CurrentTime);
}

bool IsOwnedPopup(const WindowState& state) {
  return (state.style & WS_POPUP) && state.owner;
}

}  // namespace

X11BackEnd::X11BackEnd(HWND handle, const WindowState* state, int depth, void* visual)
    : window_(static_cast<Window>(reinterpret_cast<uintptr_t>(handle))),
      state_(state),
      depth_(depth),
      visual_(visual) {}

X11BackEnd::~X11BackEnd() {
  // Runs even without a display, so that no later SetPointerGrab hands the pointer to a dead
  // window.
  if (popup_grab == window_)
    popup_grab = None;
  X11DisplayAccess access;
  if (!access.display)
    return;
  X11InputMethod::Get().Detach(window_);
  if (gc_)
    XFreeGC(access.display, gc_);
}

void X11BackEnd::SetVisible(bool visible, bool activate) {
  {
    // This access must end with the block: Present and Activate open their own, and the display
    // lock is a std::mutex, which a thread cannot take twice.
    X11DisplayAccess access;
    if (!access.display)
      return;
    mapped_ = visible;
    // Withdrawing, unlike a bare unmap, also tells the window manager, so an iconified window
    // disappears as well.
    if (visible)
      XMapRaised(access.display, window_);
    else
      XWithdrawWindow(access.display, window_, DefaultScreen(access.display));
    // Unmapping ends the grab on the server's side.
    if (!visible && popup_grab == window_)
      popup_grab = None;
    XFlush(access.display);
  }
  if (!visible)
    return;
  // What was presented while unmapped had nowhere to go.
  Present(*state_, RECT{0, 0, state_->pixel_width, state_->pixel_height});
  if (activate)
    Activate();
  if (!activate || !IsOwnedPopup(*state_))
    return;
  X11DisplayAccess access;
  if (!access.display)
    return;
  // Remembering the pop-up lets SetPointerGrab(false) give the pointer back to it after a capture.
  popup_grab = window_;
  GrabForPopup(access.display, window_);
  XFlush(access.display);
}

void X11BackEnd::SetBounds(const RECT& rect) {
  X11DisplayAccess access;
  if (!access.display)
    return;
  XMoveResizeWindow(access.display, window_, Clamp16(rect.left), Clamp16(rect.top),
                    Extent(rect.right - rect.left), Extent(rect.bottom - rect.top));
  XFlush(access.display);
}

void X11BackEnd::SetTitle(const std::wstring& title) {
  X11DisplayAccess access;
  if (!access.display)
    return;
  SetWindowTitle(access.display, window_, Utf8FromWide(title));
  XFlush(access.display);
}

namespace {

// A picture as _NET_WM_ICON carries it; empty for no or an unknown icon.
std::vector<unsigned long> IconWords(HICON icon) {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  if (!icon || !GetIconPixels(icon, &width, &height, &argb))
    return {};
  std::vector<unsigned long> words{static_cast<unsigned long>(width),
                                   static_cast<unsigned long>(height)};
  // The 32-bit pixels widen to unsigned long because Xlib takes format 32 property data as longs,
  // whatever their size. A 16 by 16 icon becomes 2 + 256 = 258 words.
  words.insert(words.end(), argb.begin(), argb.end());
  return words;
}

}  // namespace

void X11BackEnd::SetIcons(HICON big_icon, HICON small_icon) {
  std::vector<unsigned long> words;
  // The pictures follow one another in a single list, each led by its own width and height; a
  // missing icon adds nothing. With neither icon, SetWindowIcons gets an empty list.
  for (HICON icon : {big_icon, small_icon}) {
    std::vector<unsigned long> picture = IconWords(icon);
    words.insert(words.end(), picture.begin(), picture.end());
  }
  X11DisplayAccess access;
  if (!access.display)
    return;
  SetWindowIcons(access.display, window_, words);
  XFlush(access.display);
}

void X11BackEnd::SetShowState(int command) {
  X11DisplayAccess access;
  if (!access.display)
    return;
  const std::vector<std::string> maximized = {"_NET_WM_STATE_MAXIMIZED_VERT",
                                              "_NET_WM_STATE_MAXIMIZED_HORZ"};
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) {
    XIconifyWindow(access.display, window_, DefaultScreen(access.display));
  } else if (command == SW_MAXIMIZE || command == SW_RESTORE) {
    // Restoring removes both maximized states. mapped_ stays true while iconified, so the map
    // request below brings back a minimized window but does not reveal a hidden one.
    RequestWindowState(access.display, window_, command == SW_MAXIMIZE, maximized);
    if (mapped_)
      XMapRaised(access.display, window_);  // mapping an iconic window restores it
  }
  XFlush(access.display);
}

void X11BackEnd::StyleChanged() {
  X11DisplayAccess access;
  if (!access.display)
    return;
  bool tool_window = (state_->ex_style & WS_EX_TOOLWINDOW) != 0;
  bool topmost = (state_->ex_style & WS_EX_TOPMOST) != 0;
  // Before mapping, the hints are written on the window itself, to be read when it is mapped;
  // after that the window manager owns the state and has to be asked to change it.
  if (!mapped_) {
    SetWindowKind(access.display, window_, tool_window, topmost);
  } else {
    RequestWindowState(access.display, window_, topmost, {"_NET_WM_STATE_ABOVE"});
    RequestWindowState(access.display, window_, tool_window, {"_NET_WM_STATE_SKIP_TASKBAR"});
  }
  XFlush(access.display);
}

void X11BackEnd::BeginMoveResize(LRESULT hit_code, POINT screen_point) {
  // A code with no direction returns before the ungrab, so a capture in progress is left alone.
  long direction = MoveResizeDirection(hit_code);
  if (direction == kNoDirection)
    return;
  X11DisplayAccess access;
  if (!access.display)
    return;
  // The window manager cannot take the pointer while this client holds it.
  XUngrabPointer(access.display, CurrentTime);
  constexpr long kLeftButton = 1, kFromApplication = 1;
  SendToWindowManager(access.display, window_, "_NET_WM_MOVERESIZE",
                      {screen_point.x, screen_point.y, direction, kLeftButton, kFromApplication});
  XFlush(access.display);
}

void X11BackEnd::Present(const WindowState& state, const RECT& dirty) {
  RECT area = PresentableArea(state, dirty);
  if (area.right <= area.left)
    return;
  std::vector<uint32_t> pixels = PresentedPixels(state, area);
  unsigned int width = area.right - area.left, height = area.bottom - area.top;
  X11DisplayAccess access;
  if (!access.display)
    return;
  if (!gc_)
    gc_ = XCreateGC(access.display, window_, 0, nullptr);
  // Rows are tightly packed 32-bit pixels: an area 100 pixels wide has 400 bytes per line.
  XImage* image = XCreateImage(access.display, static_cast<Visual*>(visual_), depth_, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), width, height, 32,
                               static_cast<int>(width * 4));
  if (!image)
    return;
  // The pixels are uint32_t in host order; Xlib swaps them if the server's order differs.
  image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
  XPutImage(access.display, window_, gc_, image, 0, 0, area.left, area.top, width, height);
  image->data = nullptr;  // the vector owns the pixels
  // This frees the image's data pointer as well, hence the null above.
  XDestroyImage(image);
  XFlush(access.display);
}

void X11BackEnd::ShowCursor(HCURSOR cursor) {
  // Asked for on every mouse event; only a change goes to the display.
  if (cursor_shown_ && cursor == shown_cursor_)
    return;
  X11DisplayAccess access;
  if (!access.display)
    return;
  cursor_shown_ = true;
  shown_cursor_ = cursor;
  XDefineCursor(access.display, window_, DisplayCursor(access.display, cursor));
  XFlush(access.display);
}

void X11BackEnd::SetPointerGrab(bool grab) {
  X11DisplayAccess access;
  if (!access.display)
    return;
  if (grab) {
    // Owner events are off: even over the program's other windows the pointer is reported to this
    // window, as a capture needs.
    XGrabPointer(access.display, window_, False, kGrabbedEvents, GrabModeAsync, GrabModeAsync, None,
                 None, CurrentTime);
  } else if (popup_grab != None && Viewable(access.display, popup_grab)) {
    // A capture ends; the open pop-up takes the pointer back.
    GrabForPopup(access.display, popup_grab);
    // The pop-up can vanish between the check and the grab; the error is dropped here.
    access.connection.TakeError();
  } else {
    XUngrabPointer(access.display, CurrentTime);
  }
  XFlush(access.display);
}

void X11BackEnd::Activate() {
  X11DisplayAccess access;
  if (!access.display)
    return;
  if (IsOwnedPopup(*state_)) {
    // The owner keeps the display focus; its keys reach the pop-up through the focus window.
    XRaiseWindow(access.display, window_);
    XFlush(access.display);
    return;
  }
  constexpr long kFromApplication = 1;
  SendToWindowManager(access.display, window_, "_NET_ACTIVE_WINDOW",
                      {kFromApplication, CurrentTime, 0});
  XRaiseWindow(access.display, window_);
  // Focusing a window that is not viewable is a BadMatch error, and the window can still be
  // unmapped after the check, so the result of TakeError is ignored. TakeError syncs, which makes
  // a flush unnecessary.
  if (Viewable(access.display, window_))
    XSetInputFocus(access.display, window_, RevertToParent, CurrentTime);
  access.connection.TakeError();
}

void X11BackEnd::SetCompositionPoint(POINT client_point) {
  X11DisplayAccess access;
  if (!access.display)
    return;
  X11InputMethod::Get().SetSpotLocation(window_, Clamp16(client_point.x), Clamp16(client_point.y));
  XFlush(access.display);
}
