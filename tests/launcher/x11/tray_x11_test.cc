// The launcher's tray icon on a display: it docks into a tray (a small one of the tests' own),
// its double click shows the window and its menu ends the launcher; without a tray a hide asks
// the window manager to minimise; a balloon asked for by another process becomes a desktop
// notification on a private session bus.

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "launcher/data/app_messages.h"
#include "platform/win32/copy_data_api.h"
#include "platform/win32/top_level_window_api.h"
#include "tests/launcher/app/launcher_process.h"
#include "windows/tray_balloon_request.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Polls a condition another process makes true, up to a generous deadline.
bool Eventually(const std::function<bool()>& condition) {
  // The condition is tried before the clock is looked at, so it runs at least once. After 30
  // seconds the next failed try gives up.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

HWND ReadyWindow(ChildProcess& launcher) {
  std::string line;
  if (!launcher.WaitForLine("ready ", &line))
    return nullptr;
  // The last word of the ready line is the main window's handle as a decimal number. A launcher
  // that never gets ready yields null, which callers have to check.
  return reinterpret_cast<HWND>(std::stoull(line.substr(line.rfind(' ') + 1)));
}

// The fixture's own connection lets a test look at the launcher's windows from outside, as a tray
// or window manager would, and send them events.
class TrayX11Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!GetDesktopWindow())
      GTEST_SKIP() << "no display";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_)
      XCloseDisplay(display_);
  }

  // A button pressed and released on a window, as a tray passes the pointer's clicks on.
  void Click(Window window, unsigned int button, int x, int y, Time time) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    Window child = 0;
    int root_x = 0, root_y = 0;
    // An event carries its position relative to both the window and the root. The server fills in
    // both for real input, so a made-up event has to work out the second pair itself.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &root_x, &root_y,
                          &child);
    for (int type : {MotionNotify, ButtonPress, ButtonRelease}) {
      XEvent event{};
      event.type = type;
      XButtonEvent& pointer = event.xbutton;  // shares its layout with the motion event
      pointer.window = window;
      pointer.root = DefaultRootWindow(display_);
      pointer.time = time;
      pointer.x = x;
      pointer.y = y;
      pointer.x_root = root_x;
      pointer.y_root = root_y;
      pointer.same_screen = True;
      if (type == MotionNotify) {
        // is_hint lies where a button event keeps its button number, so each branch writes just
        // the field that belongs to its type.
        event.xmotion.is_hint = NotifyNormal;
      } else {
        pointer.button = button;
        // The state field describes the moment before the event: no button is down at the press,
        // and the clicked one is at the release. Any button other than the first is given the
        // third's mask, so this serves buttons 1 and 3.
        pointer.state = type == ButtonRelease ? (button == Button1 ? Button1Mask : Button3Mask) : 0;
      }
      // XSendEvent passes the event to the clients that selected this mask on the window, so the
      // mask has to match the type.
      long mask = type == MotionNotify  ? PointerMotionMask
                  : type == ButtonPress ? ButtonPressMask
                                        : ButtonReleaseMask;
      XSendEvent(display_, window, False, mask, &event);
    }
    XFlush(display_);
  }

  // A top-level window of that WM_CLASS that is shown (0 when none).
  Window ShownWindowOfClass(const char* wanted) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                    &count))
      return 0;
    for (unsigned int at = 0; at < count && !found; ++at) {
      XClassHint hint{};
      // A window without a class fails here before any string is allocated, so there is nothing to
      // free on this path.
      if (!XGetClassHint(display_, children[at], &hint))
        continue;
      XWindowAttributes attributes;
      if (hint.res_class && std::strcmp(hint.res_class, wanted) == 0 &&
          XGetWindowAttributes(display_, children[at], &attributes) &&
          attributes.map_state == IsViewable)
        found = children[at];
      // Xlib allocates both strings for each window, so they are freed in every round, whether the
      // class matched or not.
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    if (children)
      XFree(children);
    return found;
  }

  // The window manager's requests, sent to the root window, reach this connection too.
  void WatchRoot() {
    // Requests to a window manager are sent to the root with the substructure masks. This must be
    // called before the hide is posted, or the request may pass unseen; XSync makes sure that the
    // server has the selection by then.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }

  // The window asked the window manager to iconify it (ICCCM WM_CHANGE_STATE).
  bool MinimiseAsked(HWND window) {
    Atom change_state = XInternAtom(display_, "WM_CHANGE_STATE", False);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      // Events may already sit in Xlib's own queue, where poll cannot see them, so XPending is
      // asked first. The wait of 100 ms lets the loop get back to the deadline when nothing
      // arrives.
      pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
      if (XPending(display_) == 0 && poll(&descriptor, 1, 100) <= 0)
        continue;
      XEvent event;
      XNextEvent(display_, &event);
      // Watching the root also brings in notices of windows being created, mapped or moved. Those
      // are read and dropped until the right request for this window turns up.
      if (event.type == ClientMessage && event.xclient.message_type == change_state &&
          event.xclient.window == reinterpret_cast<uintptr_t>(window) &&
          event.xclient.data.l[0] == IconicState)
        return true;
    }
    return false;
  }

  // The icon window shows the program's icon: the castle's gold on night blue.
  bool ShowsTheProgramIcon(Window icon) {
    XWindowAttributes attributes;
    // XGetImage fails on a window that is not viewable, so the map state is checked before the
    // pixels are fetched.
    if (!XGetWindowAttributes(display_, icon, &attributes) || attributes.map_state != IsViewable)
      return false;
    XImage* image =
        XGetImage(display_, icon, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
      return false;
    bool gold = false, night = false;
    for (int y = 0; y < attributes.height; ++y) {
      for (int x = 0; x < attributes.width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        // Pixels are read as red, green and blue bytes from high to low. 0xE0A030 counts as gold:
        // red 0xE0, green 0xA0, blue 0x30. 0x101838 counts as night: red and green are below 0x40,
        // and blue 0x38 is below 0x70 but above red.
        unsigned long red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        gold |= red > 0xC0 && green > 0x80 && blue < 0x80;
        night |= red < 0x40 && green < 0x40 && blue < 0x70 && blue > red;
      }
    }
    XDestroyImage(image);
    // Both colours are needed, so an icon window that is still blank or filled with one colour
    // does not pass.
    return gold && night;
  }

  Display* display_ = nullptr;
};

TEST_F(TrayX11Test, TheIconDocksItsDoubleClickShowsTheWindowAndItsMenuExits) {
  LauncherFolder folder;
  ChildProcess tray =
      StartChild(TEST_TRAY_EXE, {"test_tray"}, folder.dir().path(), folder.Environment(true));
  // The launcher is started after the tray is ready, so this covers docking at startup. A tray
  // that comes later has its own test below.
  ASSERT_TRUE(tray.WaitForLine("tray ready "));
  ChildProcess launcher = folder.Start({}, true);
  HWND window = ReadyWindow(launcher);
  ASSERT_NE(window, nullptr);
  std::string docked;
  ASSERT_TRUE(tray.WaitForLine("docked ", &docked));
  Window icon = std::stoul(docked.substr(docked.rfind(' ') + 1));
  // Docking and painting are separate steps, so the picture may follow the docked line a little
  // later.
  EXPECT_TRUE(Eventually([&] { return ShowsTheProgramIcon(icon); }));

  PostMessageW(window, kMsgHideToTray, 0, 0);
  ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(window); }));
  // Hidden but not minimised: this tells the route through the tray apart from the one taken
  // without a tray.
  EXPECT_FALSE(IsIconic(window));

  // The two clicks are 100 ms apart by the time stamps they carry, not by the clock, which makes
  // them a double click however slowly the test runs.
  Click(icon, Button1, 5, 5, 1000);
  Click(icon, Button1, 5, 5, 1100);
  EXPECT_TRUE(launcher.WaitForLine("message 2026 2 0"));
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(window) != FALSE; }));

  // The menu opens over a hidden window too.
  PostMessageW(window, kMsgHideToTray, 0, 0);
  ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(window); }));
  // The time stamp of 5000 lies far from the clicks before it, so this one stands by itself.
  Click(icon, Button3, 5, 5, 5000);
  Window menu = 0;
  // The menu's window number is not printed anywhere, so it is found by class. The assignment
  // inside the condition keeps the number for the click that follows.
  ASSERT_TRUE(Eventually([&] { return (menu = ShownWindowOfClass("TrayMenu")) != 0; }));
  // The second row of the menu's skin: "exit".
  Click(menu, Button1, 110, 64, 6000);
  EXPECT_TRUE(launcher.WaitForLine("message 2028 0 0"));
  // No signal is sent in this test: the launcher ends, with code 0, because of the menu alone.
  EXPECT_TRUE(launcher.WaitForLine("exit"));
  EXPECT_EQ(launcher.Wait(), 0);
}

// Xvfb has no window manager to carry the request out; the request itself is what counts.
TEST_F(TrayX11Test, WithoutATrayAHideAsksTheWindowManagerToMinimise) {
  LauncherFolder folder;
  ChildProcess launcher = folder.Start({}, true);
  HWND window = ReadyWindow(launcher);
  ASSERT_NE(window, nullptr);
  // The root is watched before the hide is posted, because a request sent earlier would not be
  // delivered to this connection.
  WatchRoot();
  PostMessageW(window, kMsgHideToTray, 0, 0);
  EXPECT_TRUE(MinimiseAsked(window));
  EXPECT_TRUE(IsWindowVisible(window));  // still there for the player
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0);
}

// A tray that starts later takes the icon; once it has ended, a hide minimises again and the
// icon the tray gave back does not stand alone on the screen.
TEST_F(TrayX11Test, TheIconFollowsATrayThatComesAndGoes) {
  LauncherFolder folder;
  ChildProcess launcher = folder.Start({}, true);
  HWND window = ReadyWindow(launcher);
  ASSERT_NE(window, nullptr);
  // The launcher is already running without a tray here, so the docked line shows that it noticed
  // the new one.
  ChildProcess tray =
      StartChild(TEST_TRAY_EXE, {"test_tray"}, folder.dir().path(), folder.Environment(true));
  std::string docked;
  ASSERT_TRUE(tray.WaitForLine("docked ", &docked));
  Window icon = std::stoul(docked.substr(docked.rfind(' ') + 1));
  PostMessageW(window, kMsgHideToTray, 0, 0);
  ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(window); }));

  tray.Signal(SIGTERM);
  // The tray's process has to be gone before the next hide, which would otherwise still find it.
  tray.Wait();
  // The window is brought back first, so that the second hide starts from a shown window as in the
  // test without a tray.
  PostMessageW(window, kMsgShowMainWindow, 0, 0);
  ASSERT_TRUE(Eventually([&] { return IsWindowVisible(window) != FALSE; }));
  WatchRoot();
  PostMessageW(window, kMsgHideToTray, 0, 0);
  EXPECT_TRUE(MinimiseAsked(window));
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(display_, icon, &root, &parent, &children, &count));
  if (children)
    XFree(children);
  // The icon had been inside the tray's window. With the tray gone it is a child of the root
  // again, where it would show as a small window of its own if it stayed mapped.
  EXPECT_EQ(parent, DefaultRootWindow(display_));
  EXPECT_TRUE(Eventually([&] {
    XWindowAttributes attributes;
    // The icon window must still exist, but not be viewable.
    return XGetWindowAttributes(display_, icon, &attributes) && attributes.map_state != IsViewable;
  }));
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0);
}

LRESULT SenderProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// The window belongs to the test process and has two roles: it is the sender of the balloon
// request and the window to be flashed.
HWND MakeSenderWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = SenderProcedure;
  window_class.lpszClassName = L"TrayX11TestSender";
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, L"TrayX11TestSender", L"sender", 0, 0, 0, 10, 10, nullptr, nullptr,
                         nullptr, nullptr);
}

void SendBalloon(HWND launcher, HWND sender, const std::u16string& title, DWORD size) {
  // The zeroed request supplies the terminators, so title and text each have to be shorter than
  // their arrays; the copies do not check this.
  TrayBalloonRequest request{};
  std::memcpy(request.title, title.data(), title.size() * sizeof(char16_t));
  const std::u16string text = u"Ready to play";
  std::memcpy(request.text, text.data(), text.size() * sizeof(char16_t));
  request.flash_window = reinterpret_cast<uint64_t>(sender);
  // The buffer is 8 bytes longer than the request, so the oversized message further down still
  // describes memory that exists.
  std::vector<uint8_t> bytes(sizeof(request) + 8);
  std::memcpy(bytes.data(), &request, sizeof(request));
  COPYDATASTRUCT data{0, size, bytes.data()};
  // The launcher has to answer with a nonzero result for every size sent, the wrong ones too. A
  // refusal therefore shows in the missing notification, not in this result.
  EXPECT_TRUE(SendMessageW(launcher, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                           reinterpret_cast<LPARAM>(&data)));
}

bool Urgent(Display* display, HWND window) {
  // XGetWMHints returns null for a window without hints, which counts as not urgent.
  XWMHints* hints = XGetWMHints(display, static_cast<Window>(reinterpret_cast<uintptr_t>(window)));
  bool urgent = hints && (hints->flags & XUrgencyHint);
  if (hints)
    XFree(hints);
  return urgent;
}

TEST_F(TrayX11Test, ABalloonFromAnotherProcessBecomesADesktopNotification) {
  LauncherFolder folder;
  // The bus listens on a socket in the test's folder, so no notification reaches a real desktop.
  // Its policy allows eavesdropping, which lets the monitor see calls addressed to others.
  folder.dir().WriteFile(
      "bus.conf",
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig><type>session</type><listen>unix:path=" +
          folder.Join("bus.socket") +
          "</listen><auth>EXTERNAL</auth>"
          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  ChildProcess bus = StartChild(
      "/usr/bin/dbus-daemon",
      {"dbus-daemon", "--config-file=" + folder.Join("bus.conf"), "--nofork", "--print-address=1"},
      folder.dir().path(), folder.Environment(false));
  // With --print-address=1 the daemon writes its address to standard output, where it is read as
  // the first line.
  std::string address = bus.NextLine();
  ASSERT_NE(address.find("unix:"), std::string::npos) << bus.Transcript();
  ChildProcess monitor = StartChild(
      "/usr/bin/dbus-monitor",
      {"dbus-monitor", "--address", address, "interface='org.freedesktop.Notifications'"},
      folder.dir().path(), folder.Environment(false));
  // The bus sends NameAcquired to a new connection. Waiting for it before the launcher starts
  // means the monitor is there in time for the notification.
  ASSERT_TRUE(monitor.WaitForLine("NameAcquired")) << monitor.Transcript();

  ChildProcess launcher = folder.Start({}, true, {{"DBUS_SESSION_BUS_ADDRESS", address}});
  HWND window = ReadyWindow(launcher);
  ASSERT_NE(window, nullptr);
  HWND sender = MakeSenderWindow();
  ASSERT_NE(sender, nullptr);

  // One byte too few, 8 too many, then the exact size. Each send waits for its answer, so both
  // wrong requests have been handled before the right one goes out.
  SendBalloon(window, sender, u"Too short", sizeof(TrayBalloonRequest) - 1);
  SendBalloon(window, sender, u"Too long", sizeof(TrayBalloonRequest) + 8);
  SendBalloon(window, sender, u"Update ready", sizeof(TrayBalloonRequest));
  EXPECT_TRUE(monitor.WaitForLine("member=Notify"));
  EXPECT_TRUE(monitor.WaitForLine("string \"Update ready\""));
  EXPECT_TRUE(monitor.WaitForLine("string \"Ready to play\""));
  // Looked at after the good balloon has come through, so a notification from an earlier request
  // would already be among the lines.
  for (const std::string& line : monitor.lines())
    EXPECT_EQ(line.find("Too "), std::string::npos) << line;
  // The flash: the window asked for is marked urgent.
  EXPECT_TRUE(Eventually([&] { return Urgent(display_, sender); }));

  DestroyWindow(sender);
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0);
}

}  // namespace
