// What the display sends a window becomes Windows' messages: a click, keys, the window manager's
// close request and a move. The pointer and the keyboard are the display's own, so these tests
// run alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/process_api.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_table.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Drives a real window from a second connection to the X server and checks which messages reach
// its window procedure. SetUp shows a 200 by 100 pop-up at (500, 300); a test then injects input
// with XTest, XSendEvent or XMoveWindow and calls XSync so that the server has taken the requests.
// WaitFor pumps the queue, Procedure appends the messages of interest to a shared list, and the
// assertions read that list. A test that measures a later step clears the list first, because an
// older message would end the wait at once.
struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  HWND window;
};

// Filled by Procedure on the thread that dispatches, here the test's own, so it needs no lock. It
// outlives a test, which is why SetUp empties it.
thread_local std::vector<Received> received;

// A message a test waits for must be listed here, or the wait runs out. Leaving the rest out keeps
// the neighbours of a message meaningful for the click test.
bool Recorded(UINT message) {
  return message == WM_NCHITTEST || message == WM_SETCURSOR || message == WM_LBUTTONDOWN ||
         message == WM_LBUTTONUP || message == WM_KEYDOWN || message == WM_KEYUP ||
         message == WM_CHAR || message == WM_SYSCOMMAND || message == WM_MOVE ||
         message == WM_MOUSEWHEEL || message == WM_KILLFOCUS;
}

// Records before it handles, so messages that DefWindowProcW sends in turn are listed after the
// one that caused them.
LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (Recorded(message))
    received.push_back({message, wparam, lparam, window});
  if (message == WM_SYSCOMMAND)
    return 0;  // kept open
  return DefWindowProcW(window, message, wparam, lparam);
}

// A window's handle carries its X window id as its value, so a cast is enough to name the window
// to Xlib.
Window XId(HWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

class DisplayInputTest : public testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    input_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // A skip leaves SetUp here with window_ still null, and TearDown runs all the same; hence its
    // null checks.
    if (!input_ || !DisplayAvailable() ||
        !XTestQueryExtension(input_, &event, &error, &major, &minor))
      GTEST_SKIP() << "no display with XTest";
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = Procedure;
    window_class.lpszClassName = L"DisplayInputTest";
    RegisterClassExW(&window_class);
    window_ = CreateWindowExW(0, L"DisplayInputTest", L"input", WS_POPUP, 500, 300, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    // The condition holds at once, but WaitFor drains the queue before asking it, so this handles
    // what showing the window has queued so far.
    ASSERT_TRUE(WaitFor([] { return true; }));
  }

  void TearDown() override {
    if (window_)
      DestroyWindow(window_);
    if (input_)
      XCloseDisplay(input_);
  }

  // Handles messages until `done` holds; false when it never does.
  template <typename Done>
  bool WaitFor(Done done) {
    // At most 50 rounds of up to 100 ms each, so about five seconds when nothing arrives. The
    // condition is asked only once the queue is empty.
    for (int round = 0; round < 50; ++round) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
      if (done())
        return true;
      // MWMO_INPUTAVAILABLE also ends the wait for input that an earlier peek has seen but left in
      // the queue.
      MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return false;
  }

  // Searches the whole list, not just new entries: clear it first when an earlier message of this
  // kind may be there.
  bool WaitForMessage(UINT wanted) {
    return WaitFor([wanted] {
      for (const Received& message : received) {
        if (message.message == wanted)
          return true;
      }
      return false;
    });
  }

  // The pointer may cross into the window meanwhile; key tests look at the keys alone.
  std::vector<Received> KeyMessages() {
    std::vector<Received> keys;
    std::copy_if(received.begin(), received.end(), std::back_inserter(keys), [](const Received& m) {
      return m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_KEYUP;
    });
    return keys;
  }

  static std::vector<UINT> Ids(const std::vector<Received>& messages) {
    std::vector<UINT> ids;
    for (const Received& message : messages)
      ids.push_back(message.message);
    return ids;
  }

  Display* input_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(DisplayInputTest, AClickIsHitTestedGivenACursorAndThenPressed) {
  // Screen -1 means the one the pointer is on. The point (520, 330) lies at (20, 30) inside the
  // window.
  XTestFakeMotionEvent(input_, -1, 520, 330, CurrentTime);
  XSync(input_, False);
  // Waiting for the motion's own cursor message before clearing keeps most of the move out of the
  // list examined below.
  ASSERT_TRUE(WaitForMessage(WM_SETCURSOR));
  received.clear();
  XTestFakeButtonEvent(input_, 1, True, CurrentTime);
  XTestFakeButtonEvent(input_, 1, False, CurrentTime);
  XSync(input_, False);
  ASSERT_TRUE(WaitForMessage(WM_LBUTTONUP));
  // The move and the crossing may still be on their way; the press comes after them.
  std::vector<UINT> messages = Ids(received);
  auto press = std::find(messages.begin(), messages.end(), WM_LBUTTONDOWN);
  // Guards the step back by two: with fewer messages before the press, press - 2 would point
  // before the beginning.
  ASSERT_GE(press - messages.begin(), 2);
  EXPECT_EQ(std::vector<UINT>(press - 2, press + 1),
            (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}));
  size_t index = press - messages.begin();
  // The low word holds x and the high word y. The hit test has the screen point (520, 330); the
  // press has it less the window's origin, 520 - 500 = 20 and 330 - 300 = 30.
  EXPECT_EQ(received[index - 2].lparam, (330 << 16) | 520);  // screen coordinates
  EXPECT_EQ(received[index].lparam, (30 << 16) | 20);        // client coordinates
}

TEST_F(DisplayInputTest, TheWheelTurnsInWindowsUnits) {
  XTestFakeMotionEvent(input_, -1, 560, 340, CurrentTime);
  // X reports wheel steps as button clicks: 4 is up, 5 is down and 6 is sideways. The last must
  // add no WM_MOUSEWHEEL, so exactly two are expected.
  for (unsigned int button : {4u, 5u, 6u}) {
    XTestFakeButtonEvent(input_, button, True, CurrentTime);
    XTestFakeButtonEvent(input_, button, False, CurrentTime);
  }
  XSync(input_, False);
  ASSERT_TRUE(WaitFor([] {
    return std::count_if(received.begin(), received.end(), [](const Received& message) {
             return message.message == WM_MOUSEWHEEL;
           }) == 2;
  }));
  std::vector<short> turns;
  for (const Received& message : received) {
    // The turn is the signed high word: a step down of 120 is stored as 0xFF88, which the cast to
    // short reads as -120.
    if (message.message == WM_MOUSEWHEEL)
      turns.push_back(static_cast<short>(message.wparam >> 16));
  }
  EXPECT_EQ(turns, (std::vector<short>{WHEEL_DELTA, -WHEEL_DELTA}));
}

struct KeyCase {
  KeySym keysym;
  WPARAM virtual_key;
  wchar_t character;  // 0 for none
  bool extended;
};

TEST_F(DisplayInputTest, KeysArriveAsVirtualKeysAndCharacters) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window_);
  ASSERT_TRUE(entry && entry->state && entry->state->back_end);
  // XTest keys go to whichever window has the display's focus, so the window must take it first.
  entry->state->back_end->Activate();
  // The virtual key names the key and not its character, so the unshifted A key gives 'A' but the
  // character 'a'. Keys without a character, such as Left and F5, must produce no WM_CHAR.
  const KeyCase cases[] = {{XK_a, 'A', L'a', false},
                           {XK_7, '7', L'7', false},
                           {XK_Return, VK_RETURN, L'\r', false},
                           {XK_Left, VK_LEFT, 0, true},
                           {XK_F5, VK_F1 + 4, 0, false},
                           {XK_comma, VK_OEM_COMMA, L',', false}};
  for (const KeyCase& test : cases) {
    SCOPED_TRACE(test.virtual_key);
    received.clear();
    KeyCode code = XKeysymToKeycode(input_, test.keysym);
    // Zero means that the keyboard map has no key for this keysym.
    ASSERT_NE(code, 0);
    XTestFakeKeyEvent(input_, code, True, CurrentTime);
    XTestFakeKeyEvent(input_, code, False, CurrentTime);
    XSync(input_, False);
    ASSERT_TRUE(WaitForMessage(WM_KEYUP));
    std::vector<UINT> expected = {WM_KEYDOWN, WM_KEYUP};
    // The character belongs between press and release, hence the insertion at index 1.
    if (test.character)
      expected.insert(expected.begin() + 1, WM_CHAR);
    std::vector<Received> keys = KeyMessages();
    ASSERT_EQ(Ids(keys), expected);
    EXPECT_EQ(keys[0].wparam, test.virtual_key);
    // Bit 24 marks an extended key; among these cases only Left has it.
    EXPECT_EQ((keys[0].lparam >> 24) & 1, test.extended ? 1 : 0);
    if (test.character) {
      EXPECT_EQ(keys[1].wparam, static_cast<WPARAM>(test.character));
    }
  }
}

// A held key: the server repeats it as release and press at one time.
TEST_F(DisplayInputTest, AHeldKeyRepeatsWithoutReleases) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window_);
  ASSERT_TRUE(entry && entry->state && entry->state->back_end);
  entry->state->back_end->Activate();
  XEvent event{};
  event.xkey.window = XId(window_);
  event.xkey.root = DefaultRootWindow(input_);
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(input_, XK_b);
  // The release and the press at 1500 share one time and so form a repeat; the release at 2000 has
  // no press beside it and is the real one.
  const struct {
    int type;
    Time time;
  } sequence[] = {{KeyPress, 1000}, {KeyRelease, 1500}, {KeyPress, 1500}, {KeyRelease, 2000}};
  for (const auto& step : sequence) {
    event.type = step.type;
    event.xkey.time = step.time;
    // Sent straight to the window so that the test sets the times; with XTest the server would
    // stamp them.
    XSendEvent(input_, XId(window_), False, KeyPressMask | KeyReleaseMask, &event);
  }
  XSync(input_, False);
  ASSERT_TRUE(WaitForMessage(WM_KEYUP));
  std::vector<Received> keys = KeyMessages();
  EXPECT_EQ(Ids(keys), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ((keys[0].lparam >> 30) & 1, 0);  // not down before
  EXPECT_EQ((keys[2].lparam >> 30) & 1, 1);  // down before: a repeat
}

TEST_F(DisplayInputTest, TheWindowManagersCloseRequestIsTheCloseCommand) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XId(window_);
  event.xclient.message_type = XInternAtom(input_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(input_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(input_, XId(window_), False, NoEventMask, &event);
  XSync(input_, False);
  ASSERT_TRUE(WaitForMessage(WM_SYSCOMMAND));
  // Windows keeps the low four bits of this parameter for itself, so they are masked off before
  // comparing.
  EXPECT_EQ(received.back().wparam & 0xFFF0, SC_CLOSE);
  EXPECT_TRUE(IsWindow(window_));
}

TEST_F(DisplayInputTest, AMoveOnTheDisplayMovesTheWindowsRectangle) {
  XMoveWindow(input_, XId(window_), 640, 360);
  XSync(input_, False);
  ASSERT_TRUE(WaitForMessage(WM_MOVE));
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(window_, &rect));
  EXPECT_EQ(rect.left, 640);
  EXPECT_EQ(rect.top, 360);
  // The size is unchanged: 640 + 200 = 840 and 360 + 100 = 460.
  EXPECT_EQ(rect.right, 840);
  EXPECT_EQ(rect.bottom, 460);
}

// An owned pop-up leaves the display focus with its owner, whose keys reach the pop-up, and holds
// the pointer: a press outside the program's windows takes the pop-up's focus away.
TEST_F(DisplayInputTest, AnOwnedPopupKeepsTheOwnersFocusAndLosesItsOwnToAPressOutside) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window_);
  ASSERT_TRUE(entry && entry->state && entry->state->back_end);
  entry->state->back_end->Activate();
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, L"DisplayInputTest", L"popup", WS_POPUP, 520, 420,
                               100, 50, window_, nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  ShowWindow(popup, SW_SHOW);
  XSync(input_, False);
  ASSERT_TRUE(WaitFor([] { return true; }));
  // The two notions of focus part here: the program's focus is the pop-up, while the display's
  // stays with the owner.
  EXPECT_EQ(GetFocus(), popup);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(input_, &focus, &revert);
  EXPECT_EQ(focus, XId(window_));

  received.clear();
  KeyCode code = XKeysymToKeycode(input_, XK_a);
  XTestFakeKeyEvent(input_, code, True, CurrentTime);
  XTestFakeKeyEvent(input_, code, False, CurrentTime);
  XSync(input_, False);
  ASSERT_TRUE(WaitForMessage(WM_KEYUP));
  for (const Received& key : KeyMessages())
    EXPECT_EQ(key.window, popup);

  // A capture taken and released meanwhile hands the pointer back to the pop-up.
  SetCapture(window_);
  ReleaseCapture();
  received.clear();
  // Outside both windows: the owner ends at (700, 400) and the pop-up at (620, 470). The press
  // arrives only because the pop-up holds the pointer.
  XTestFakeMotionEvent(input_, -1, 1500, 900, CurrentTime);
  XTestFakeButtonEvent(input_, 1, True, CurrentTime);
  XTestFakeButtonEvent(input_, 1, False, CurrentTime);
  XSync(input_, False);
  ASSERT_TRUE(WaitForMessage(WM_KILLFOCUS));
  auto lost = std::find_if(received.begin(), received.end(),
                           [](const Received& message) { return message.message == WM_KILLFOCUS; });
  EXPECT_EQ(lost->window, popup);
  // This parameter names the window that gains the focus; zero means that none does.
  EXPECT_EQ(lost->wparam, 0u);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // The fixture knows only window_, so the test destroys the pop-up itself.
  DestroyWindow(popup);
}

}  // namespace
