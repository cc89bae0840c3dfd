// Display windows as other clients see them: an undecorated ARGB window, the pixels it presents,
// the requests it leaves to the window manager, the monitors, and a lost connection.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/icon_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/process_api.h"
#include "platform/win32/resource_table.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/x11_display_access.h"
#include "tests/platform/png_bytes.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Creates display windows through the back end and inspects them over a second X connection, as
// another client would. Make builds the window table entry and the shared WindowState, and
// CreateDisplayWindow turns them into a window whose back end the tests call through state_.
// Requests travel on the process's own connection, so SyncProcessDisplay must run before the
// observer reads properties, attributes or pixels that they changed. The last tests break or
// withhold the connection in child processes, because that ends the process.
LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

Window XId(HWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

// Everything this process asked of the display has reached the server.
void SyncProcessDisplay() {
  // The server keeps no order between two connections. Without this round trip the observer could
  // ask before the process's buffered requests had been handled, and see the old state.
  X11DisplayAccess access;
  XSync(access.display, False);
}

class DisplayWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    observer_ = XOpenDisplay(nullptr);
    if (!observer_ || !DisplayAvailable())
      GTEST_SKIP() << "no display";
  }

  void TearDown() override {
    // Both steps are needed for each window: these tests create windows below DestroyWindow's
    // level, so the table entry and the display's side are dropped by hand.
    for (HWND window : windows_) {
      WindowTable::Get().Remove(window);
      ForgetWindow(window);
    }
    if (observer_)
      XCloseDisplay(observer_);
  }

  // A display window as the window functions make one, with the state they keep.
  HWND Make(const RECT& rect, DWORD ex_style = 0) {
    // Each call replaces state_, so after two calls it belongs to the later window. The earlier
    // state lives on through its table entry.
    state_ = std::make_shared<WindowState>();
    state_->ex_style = ex_style;
    state_->rect = rect;
    WindowTable::Entry entry;
    entry.procedure = Procedure;
    entry.thread_id = GetCurrentThreadId();
    entry.queue = MessageQueue::Current();
    entry.class_name = L"DisplayWindowTest";
    entry.state = state_;
    // The title has a letter beyond ASCII so that the name test can check its conversion to UTF-8.
    HWND window = CreateDisplayWindow(entry, L"caf\u00e9", rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top);
    if (window)
      windows_.push_back(window);
    return window;
  }

  // Returns the property's raw bytes as Xlib lays them out, or an empty vector when the window has
  // no such property: format and count are then both zero. At most 64 units of 32 bits are read.
  std::vector<unsigned char> Property(HWND window, const char* name, int* format = nullptr) {
    Atom type = None;
    int actual_format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(observer_, XId(window), XInternAtom(observer_, name, False), 0, 64, False,
                       AnyPropertyType, &type, &actual_format, &count, &after, &data);
    // Xlib hands out 32-bit items as longs, whatever a long's size. Three items with 8-byte longs
    // therefore take 24 bytes, not 12.
    size_t unit = actual_format == 32 ? sizeof(long) : actual_format / 8;
    std::vector<unsigned char> bytes(data, data + count * unit);
    if (data)
      XFree(data);
    if (format)
      *format = actual_format;
    return bytes;
  }

  // Only for properties of format 32, whose items Property returns as whole longs.
  std::vector<long> Longs(HWND window, const char* name) {
    std::vector<unsigned char> bytes = Property(window, name);
    const long* values = reinterpret_cast<const long*>(bytes.data());
    return std::vector<long>(values, values + bytes.size() / sizeof(long));
  }

  // Reads one pixel with its alpha, as the window has depth 32. The value returned on failure
  // matches none of the colours the tests expect, so a failed read shows up as a mismatch.
  uint32_t PixelAt(HWND window, int x, int y) {
    XImage* image = XGetImage(observer_, XId(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return 0xDEADBEEF;
    uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
  }

  Display* observer_ = nullptr;
  std::shared_ptr<WindowState> state_;
  std::vector<HWND> windows_;
};

TEST_F(DisplayWindowTest, AWindowIsAnUndecoratedArgbWindowThatMapsWhenShown) {
  HWND window = Make({100, 120, 180, 170}, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(state_->back_end, nullptr);
  SyncProcessDisplay();
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(observer_, XId(window), &attributes));
  EXPECT_EQ(attributes.depth, 32);
  EXPECT_EQ(attributes.map_state, IsUnmapped);
  // 180 - 100, the rectangle's width with no frame added.
  EXPECT_EQ(attributes.width, 80);
  // False leaves the window to the window manager, unlike the owned pop-up tested below.
  EXPECT_FALSE(attributes.override_redirect);

  std::vector<long> motif = Longs(window, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[0] & 2, 2);  // decorations given ...
  EXPECT_EQ(motif[2], 0);      // ... as none
  std::vector<unsigned char> name = Property(window, "_NET_WM_NAME");
  // The single character U+00E9 becomes the two bytes C3 A9 in UTF-8.
  EXPECT_EQ(std::string(name.begin(), name.end()), "caf\xc3\xa9");
  EXPECT_EQ(Longs(window, "_NET_WM_PID"), std::vector<long>{getpid()});
  std::vector<long> types = Longs(window, "_NET_WM_WINDOW_TYPE");
  EXPECT_EQ(types, std::vector<long>{static_cast<long>(
                       XInternAtom(observer_, "_NET_WM_WINDOW_TYPE_UTILITY", False))});
  std::vector<long> states = Longs(window, "_NET_WM_STATE");
  EXPECT_EQ(states.size(), 2u);  // skip taskbar, above
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(observer_, XId(window), &protocols, &count));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], XInternAtom(observer_, "WM_DELETE_WINDOW", False));
  XFree(protocols);

  state_->back_end->SetVisible(true, false);
  SyncProcessDisplay();
  ASSERT_TRUE(XGetWindowAttributes(observer_, XId(window), &attributes));
  // Viewable is more than mapped: all the window's ancestors are mapped too.
  EXPECT_EQ(attributes.map_state, IsViewable);
  state_->back_end->SetVisible(false, false);
  SyncProcessDisplay();
  ASSERT_TRUE(XGetWindowAttributes(observer_, XId(window), &attributes));
  EXPECT_EQ(attributes.map_state, IsUnmapped);
}

// What the window manager and the taskbar draw for the window: its large, then its small icon.
TEST_F(DisplayWindowTest, TheWindowsIconsAreItsNetWmIcon) {
  HWND window = Make({0, 0, 40, 30});
  ASSERT_NE(window, nullptr);
  std::vector<unsigned char> png =
      test::EncodePng(2, 2, {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0x00000000});
  RegisterResourceBlob(107, L"ICON", png.data(), static_cast<DWORD>(png.size()));
  auto load = [](int size) {
    return static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(107), IMAGE_ICON, size, size, LR_SHARED));
  };
  // Large icon first, then small: the property must list them in this order.
  state_->back_end->SetIcons(load(2), load(1));
  SyncProcessDisplay();
  std::vector<long> longs = Longs(window, "_NET_WM_ICON");
  // With 64-bit longs, a word such as 0xFFFF0000 may arrive sign-extended; narrowing to 32 bits
  // restores it.
  std::vector<uint32_t> words(longs.begin(), longs.end());  // 32-bit items, as longs
  // Each icon is its width, its height and then its pixels by row. The 2 by 2 icon takes six
  // words, and the 1 by 1 icon starts with its two sizes.
  std::vector<uint32_t> expected = {2, 2, 0xFFFF0000, 0xFF00FF00, 0x800000FF, 0, 1, 1};
  // One word more than listed: the small icon's only pixel, whose colour depends on how the image
  // was scaled down and is therefore not compared.
  ASSERT_EQ(words.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.end() - 1), expected);

  state_->back_end->SetIcons(nullptr, nullptr);
  SyncProcessDisplay();
  EXPECT_TRUE(Longs(window, "_NET_WM_ICON").empty());
  // Registered resources belong to the process, so the icon would otherwise still be there for
  // later tests.
  ClearResourceBlobsForTesting();
}

TEST_F(DisplayWindowTest, APopUpOfAnotherWindowIsPlacedByUsAndTransient) {
  HWND owner = Make({0, 0, 20, 20});
  ASSERT_NE(owner, nullptr);
  // Make sets neither style nor owner, and both must be in the state before the window is created.
  // A fresh state also leaves the owner's untouched.
  state_ = std::make_shared<WindowState>();
  state_->style = WS_POPUP;
  state_->owner = owner;
  WindowTable::Entry entry;
  entry.procedure = Procedure;
  entry.thread_id = GetCurrentThreadId();
  entry.class_name = L"DisplayWindowTestPopUp";
  entry.state = state_;
  HWND popup = CreateDisplayWindow(entry, nullptr, 5, 5, 10, 10);
  ASSERT_NE(popup, nullptr);
  // Make did not create this window, so it is listed by hand for TearDown.
  windows_.push_back(popup);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(observer_, XId(popup), &attributes));
  EXPECT_TRUE(attributes.override_redirect);
  Window transient_for = 0;
  ASSERT_TRUE(XGetTransientForHint(observer_, XId(popup), &transient_for));
  EXPECT_EQ(transient_for, XId(owner));
}

// The inside colour is read at (5, 5) and the outside one at (30, 5); they differ only when a
// region cuts the window between them.
struct PresentCase {
  const char* name;
  bool per_pixel_alpha;
  BYTE constant_alpha;
  bool region;
  uint32_t inside;
  uint32_t outside;
};

TEST_F(DisplayWindowTest, PresentShowsThePixelsAsWindowsWould) {
  // The source pixel is premultiplied, so a constant alpha scales all four channels: 0x80402010
  // times 128/255 gives 0x40201008. Without per-pixel alpha the colour stays and the alpha becomes
  // 0xFF.
  const PresentCase cases[] = {
      {"layered", true, 255, false, 0x80402010, 0x80402010},
      {"opaque", false, 255, false, 0xFF402010, 0xFF402010},
      {"constant alpha", true, 128, false, 0x40201008, 0x40201008},
      {"region", true, 255, true, 0x80402010, 0x00000000},
  };
  HWND window = Make({300, 200, 340, 230});
  ASSERT_NE(window, nullptr);
  state_->back_end->SetVisible(true, false);
  for (const PresentCase& test : cases) {
    SCOPED_TRACE(test.name);
    state_->pixel_width = 40;
    state_->pixel_height = 30;
    state_->pixels.assign(40 * 30, 0x80402010);
    state_->per_pixel_alpha = test.per_pixel_alpha;
    state_->constant_alpha = test.constant_alpha;
    state_->region.clear();
    state_->has_region = test.region;
    if (test.region)
      state_->region.push_back({0, 0, 20, 30});
    state_->back_end->Present(*state_, {0, 0, 40, 30});
    SyncProcessDisplay();
    EXPECT_EQ(PixelAt(window, 5, 5), test.inside);
    EXPECT_EQ(PixelAt(window, 30, 5), test.outside);
  }
  // Only the dirty rectangle is shown; a dirty rectangle beyond the pixels is cut to them.
  state_->has_region = false;
  state_->pixels.assign(40 * 30, 0x11223344);
  // The columns 30 to 400 are cut to 30 to 40. The pixel at x = 35 is thus new, while x = 5 keeps
  // the colour from the last case although the buffer has changed there too.
  state_->back_end->Present(*state_, {30, 0, 400, 300});
  SyncProcessDisplay();
  EXPECT_EQ(PixelAt(window, 35, 5), 0x11223344u);
  EXPECT_EQ(PixelAt(window, 5, 5), 0x80402010u);
}

// Xvfb runs no window manager: the test stands in for one and watches the root.
TEST_F(DisplayWindowTest, APressOnTheCaptionOrABorderAsksTheWindowManagerToMoveOrResize) {
  HWND window = Make({400, 100, 440, 130});
  ASSERT_NE(window, nullptr);
  Window root = DefaultRootWindow(observer_);
  // Requests to a window manager are sent to the root window, so the observer must select events
  // there to receive them. The XSync puts the selection in force before the first request.
  XSelectInput(observer_, root, SubstructureNotifyMask);
  XSync(observer_, False);
  Atom move_resize = XInternAtom(observer_, "_NET_WM_MOVERESIZE", False);
  // Directions run clockwise from the top left corner: 0 top left, 3 right, 4 bottom right, 7
  // left. Moving the whole window is 8.
  const struct {
    LRESULT hit;
    long direction;
  } cases[] = {{HTCAPTION, 8}, {HTTOPLEFT, 0}, {HTRIGHT, 3}, {HTBOTTOMRIGHT, 4}, {HTLEFT, 7}};
  // Other clients' windows come and go on the root meanwhile; only this window's requests count.
  auto is_request = [&](const XEvent& event) {
    return event.type == ClientMessage && event.xclient.window == XId(window) &&
           event.xclient.message_type == move_resize;
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.hit);
    state_->back_end->BeginMoveResize(test.hit, {410, 105});
    state_->back_end->BeginMoveResize(HTCLIENT, {410, 105});  // nothing to ask for
    SyncProcessDisplay();
    XEvent event;
    // XNextEvent blocks until something arrives, so the loop passes over other events until this
    // window's request comes.
    do {
      XNextEvent(observer_, &event);
    } while (!is_request(event));
    EXPECT_EQ(event.xclient.data.l[0], 410);
    EXPECT_EQ(event.xclient.data.l[1], 105);
    EXPECT_EQ(event.xclient.data.l[2], test.direction);
    EXPECT_EQ(event.xclient.data.l[3], 1);  // the left button
  }
  // Brings in all the server has sent so far. A request caused by an HTCLIENT call would then be
  // counted here, or would already have failed a direction check above.
  XSync(observer_, False);
  int further_requests = 0;
  while (XPending(observer_) > 0) {
    XEvent event;
    XNextEvent(observer_, &event);
    further_requests += is_request(event) ? 1 : 0;
  }
  EXPECT_EQ(further_requests, 0);
}

TEST_F(DisplayWindowTest, EventsOfAWindowDestroyedMeanwhileFailNothingElse) {
  HWND gone = Make({600, 50, 620, 70});
  HWND kept = Make({650, 50, 670, 70});
  ASSERT_TRUE(gone && kept);
  // The observer moves the window so that the process is sent an event about it; the XSync ensures
  // that the server has done so before the window goes.
  XMoveWindow(observer_, XId(gone), 610, 60);
  XSync(observer_, False);
  WindowTable::Get().Remove(gone);
  ForgetWindow(gone);  // reads the move's event before the window goes
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the event asks about the dead window
  // The error raised for the dead window must not be counted against this call on the other one.
  EXPECT_TRUE(SetPropW(kept, L"_ZOR_TEST_", reinterpret_cast<HANDLE>(1)));
}

TEST_F(DisplayWindowTest, XvfbHasOneMonitorWhoseWorkAreaIsAllOfIt) {
  std::vector<MonitorRecord> monitors;
  ASSERT_TRUE(QueryDisplayMonitors(&monitors));
  ASSERT_EQ(monitors.size(), 1u);
  int screen = DefaultScreen(observer_);
  RECT whole{0, 0, DisplayWidth(observer_, screen), DisplayHeight(observer_, screen)};
  // The expected size is that of the screen the test server is started with.
  EXPECT_EQ(whole.right, 1920);
  EXPECT_EQ(whole.bottom, 1080);
  // With no panel reserving space, the work area equals the monitor.
  for (const RECT& rect : {monitors[0].monitor, monitors[0].work}) {
    EXPECT_EQ(rect.left, whole.left);
    EXPECT_EQ(rect.top, whole.top);
    EXPECT_EQ(rect.right, whole.right);
    EXPECT_EQ(rect.bottom, whole.bottom);
  }
  EXPECT_TRUE(monitors[0].primary);
}

// The code 7 differs from the other endings, 0 and 1, so the parent can tell that the handler
// ended the process. _exit also skips exit handlers, which might touch the dead connection.
[[noreturn]] void EndWithSeven() {
  _exit(7);
}

// The connection breaks under the process: the handler decides, not Xlib.
void LoseTheDisplay(bool with_handler) {
  if (with_handler)
    SetDisplayLostHandler(EndWithSeven);
  X11DisplayAccess access;
  // Closing the socket beneath Xlib makes its next exchange with the server fail, which the XSync
  // then provokes.
  close(ConnectionNumber(access.display));
  XSync(access.display, False);
  // Reached only if the loss ended nothing; code 0 then fails both expectations.
  _exit(0);
}

TEST_F(DisplayWindowTest, ALostDisplayEndsTheProcessThroughTheHandler) {
  // In this style the child starts the test program afresh, so it opens a connection of its own
  // and does not share the parent's.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoseTheDisplay(true), testing::ExitedWithCode(7), "");
  // Without a handler the process must still end, with code 1 and a message containing "lost".
  EXPECT_EXIT(LoseTheDisplay(false), testing::ExitedWithCode(1), "lost");
}

// Uses no fixture, so nothing opens a display before DISPLAY is changed. The change is made in the
// child and leaves the other tests' environment alone.
TEST(DisplayOpenTest, ADisplayThatCannotBeOpenedLeavesWindowsInMemoryWithOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto open_missing_display = [] {
    setenv("DISPLAY", ":4242", 1);
    // Exits with 0 only if no display is available and there is no desktop window either.
    std::exit(DisplayAvailable() || GetDesktopWindow() ? 1 : 0);
  };
  EXPECT_EXIT(open_missing_display(), testing::ExitedWithCode(0),
              "Cannot open the X display \":4242\"");
}

}  // namespace
