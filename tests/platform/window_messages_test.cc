// Headless top-level windows: the messages of their life, the defaults of DefWindowProcW, the
// queue's WM_PAINT, geometry and show states, monitors, and the small user32 facilities.

#include <gtest/gtest.h>

#include "platform/win32/clock.h"
#include "platform/win32/dynamic_function_api.h"
#include "platform/win32/file_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_box_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/window_update_api.h"
#include "tests/platform/headless_window_fixture.h"

namespace {

using test::HeadlessWindowTest;

// Packs two coordinates the way WM_SIZE, WM_MOVE and the mouse messages carry them: low word
// first, high word above it. Each value goes through uint16_t, so a negative low value can't spill
// its sign bits into the high half, and the shift is done unsigned. Pack(100, 50) is 50 * 65536 +
// 100 = 3276900.
LPARAM Pack(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

class WindowMessagesTest : public HeadlessWindowTest {};

// Ids picks the listed messages out of the record in the order they came, so comparing it with the
// expected list checks both presence and order. The record is cleared after the owner is made, so
// it holds the popup's messages and not the owner's own creation.
TEST_F(WindowMessagesTest, CreationSendsWindowsOrderAndRecordsTheOwner) {
  HWND owner = Make();
  ASSERT_NE(owner, nullptr);
  // The handle's value lies above 32 bits, so a handle cut to 32 bits on its way can't compare
  // equal to the real one.
  EXPECT_GT(reinterpret_cast<uint64_t>(owner), uint64_t{1} << 32);
  Seen().clear();
  HWND popup = Make(WS_POPUP | WS_VISIBLE, {10, 20, 110, 70}, owner);
  ASSERT_NE(popup, nullptr);
  std::vector<UINT> expected{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                             WM_SIZE,          WM_MOVE,     WM_SHOWWINDOW};
  EXPECT_EQ(Ids({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                 WM_SHOWWINDOW}),
            expected);
  // The rectangle passed to Make holds edges, not a size: {10, 20, 110, 70} gives a width of 110 -
  // 10 = 100 and a height of 70 - 20 = 50, with the top left corner at (10, 20).
  EXPECT_EQ(Last(WM_SIZE)->lparam, Pack(100, 50));
  EXPECT_EQ(Last(WM_MOVE)->lparam, Pack(10, 20));
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetParent(owner), nullptr);
  EXPECT_TRUE(IsWindowVisible(popup));
  RECT rect;
  ASSERT_TRUE(GetWindowRect(popup, &rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.bottom, 70);
  // The client area is as large as the whole window, 100 by 50, and starts at zero: this popup has
  // no frame to subtract.
  ASSERT_TRUE(GetClientRect(popup, &rect));
  EXPECT_EQ(rect.right, 100);
  EXPECT_EQ(rect.bottom, 50);

  // The owned window goes first.
  Seen().clear();
  // Destroying the owner takes the popup along. The first recorded message must be the popup's,
  // because an owned window has to be gone before the owner's own teardown starts.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(popup));
  ASSERT_GE(Seen().size(), 2u);
  EXPECT_EQ(Seen().front().window, popup);
}

// The two refusals end differently. After -1 from WM_CREATE the window already exists in full and
// is torn down with WM_DESTROY and WM_NCDESTROY; after FALSE from WM_NCCREATE it has not got that
// far, so neither WM_CREATE nor WM_DESTROY may appear.
TEST_F(WindowMessagesTest, ARefusedCreationGivesNull) {
  // A value returned from Answers is the message's result; nullopt leaves the message to the usual
  // handling. The lambda therefore changes the answer to one message and nothing else.
  Answers() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CREATE)
      return -1;
    return std::nullopt;
  };
  EXPECT_EQ(Make(), nullptr);
  std::vector<UINT> expected{WM_CREATE, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(Ids({WM_CREATE, WM_DESTROY, WM_NCDESTROY}), expected);

  Seen().clear();
  Answers() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_NCCREATE)
      return FALSE;
    return std::nullopt;
  };
  EXPECT_EQ(Make(), nullptr);
  EXPECT_TRUE(Ids({WM_CREATE, WM_DESTROY}).empty());
  // Make returned null, so the handle of the half-made window can be had only from the record of
  // its messages. It must no longer name a window.
  HWND last = Seen().back().window;
  EXPECT_FALSE(IsWindow(last));
}

TEST_F(WindowMessagesTest, DefaultsCloseAndShowTheContextMenu) {
  HWND window = Make();
  // WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen coordinates. The default
  // handling converts between them: client (10, 20) becomes screen (110, 120), since the client
  // area starts at (100, 100).
  SendMessageW(window, WM_RBUTTONUP, 0, Pack(10, 20));
  std::optional<test::SeenMessage> menu = Last(WM_CONTEXTMENU);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->wparam, reinterpret_cast<WPARAM>(window));
  EXPECT_EQ(menu->lparam, Pack(110, 120));
  // WM_NCHITTEST takes a screen point; (150, 150) is 50 pixels inside the client area on both
  // axes.
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, Pack(150, 150)), HTCLIENT);
  EXPECT_EQ(SendMessageW(window, WM_NCACTIVATE, FALSE, 0), TRUE);
  EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
  // Zero tells the sender that the background was not erased.
  EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, 0, 0), 0);

  Seen().clear();
  // No step here closes the window directly. The default for SC_CLOSE sends WM_CLOSE, and the
  // default for WM_CLOSE destroys the window, which brings the last two messages.
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  std::vector<UINT> expected{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(Ids({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}), expected);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowMessagesTest, SendMessageIsReentrantOnTheOwnerThread) {
  HWND window = Make();
  // Each WM_USER sends the next one from inside its own handling, so the calls nest instead of
  // queueing. From wparam 3 the calls go 3, 2, 1, 0; the innermost returns 1 and each of the three
  // outer ones adds 1, giving 4. A send that waited for the queue would never return here.
  Answers() = [](HWND target, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_USER)
      return std::nullopt;
    if (wparam == 0)
      return 1;
    return SendMessageW(target, WM_USER, wparam - 1, 0) + 1;
  };
  EXPECT_EQ(SendMessageW(window, WM_USER, 3, 0), 4);
}

// Two separate rules: a message already queued vanishes with its window, so the queue is empty
// afterwards, and a later post to the dead handle fails at once.
TEST_F(WindowMessagesTest, AMessagePostedToADestroyedWindowIsDropped) {
  HWND window = Make();
  ASSERT_TRUE(PostMessageW(window, WM_USER, 1, 2));
  DestroyWindow(window);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageW(window, WM_USER, 1, 2));
}

// The clock is under the test's control, so the timer's expiry doesn't depend on how fast the test
// runs. Posted messages, WM_PAINT and WM_TIMER are all made ready before the first peek, which
// leaves the queue's priority as the one thing that decides their order.
TEST_F(WindowMessagesTest, PaintComesWhenNothingElseWaitsAndIsCoalesced) {
  InstallTestClock(1000);
  HWND window = Make();
  // Empties the queue of whatever creation left there, so the peeks below meet only what the test
  // puts in.
  Pump();
  SetTimer(window, 7, 10, nullptr);
  // The timer has a period of 10 and the clock moves by 20, so it is due from here on. It still
  // has to wait until the end, behind the posted messages and the paint.
  AdvanceTestClock(20);
  // Two rectangles that don't touch. They give one WM_PAINT, whose update rectangle is their
  // bounding box: {0, 0, 60, 70}.
  RECT first{0, 0, 10, 10}, second{50, 50, 60, 70};
  InvalidateRect(window, &first, TRUE);
  InvalidateRect(window, &second, FALSE);
  PostMessageW(window, WM_USER, 0, 0);
  // The high word of GetQueueStatus holds the kinds of input now waiting, limited to the mask
  // asked for. The posted WM_USER is waiting too, but QS_PAINT as the mask keeps it out of the
  // result.
  EXPECT_EQ(GetQueueStatus(QS_PAINT) >> 16, QS_PAINT);

  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER);
  // A filter for WM_PAINT alone finds it even with other messages waiting.
  PostMessageW(window, WM_USER, 0, 0);
  // PM_REMOVE doesn't take WM_PAINT away, because the message stands for the invalid area and not
  // for a queue entry. That is why the second WM_PAINT below is found without another
  // InvalidateRect.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER);
  // It stays until validated, and comes before the timer.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_PAINT);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.right, 60);
  EXPECT_EQ(update.bottom, 70);
  // Dispatching lets the window's procedure validate the area. The update region is then empty,
  // WM_PAINT stops coming, and the timer message gets its turn.
  DispatchMessageW(&message);
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_TIMER);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  KillTimer(window, 7);
  RemoveTestClock();
}

TEST_F(WindowMessagesTest, SetWindowPosKeepsTheTrackSizesAndLetsTheWindowChangeThePosition) {
  HWND window = Make();
  bool widen = false;
  // The flag is captured by reference, so setting it later changes what the installed answer does.
  // WM_WINDOWPOSCHANGING is altered in place and still returns nullopt, so the usual handling goes
  // on with the new width.
  Answers() = [&widen](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (message == WM_GETMINMAXINFO) {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {200, 150};
      info->ptMaxTrackSize = {800, 600};
      return 0;
    }
    if (message == WM_WINDOWPOSCHANGING && widen)
      reinterpret_cast<WINDOWPOS*>(lparam)->cx = 333;
    return std::nullopt;
  };
  // A requested size and the size the window must get. With the limits 200 by 150 and 800 by 600,
  // a request for 50 by 50 is raised, 5000 by 5000 is lowered, and 300 by 200 passes unchanged.
  struct Case {
    int width, height, want_width, want_height;
  };
  for (const Case& c :
       {Case{50, 50, 200, 150}, Case{5000, 5000, 800, 600}, Case{300, 200, 300, 200}}) {
    Seen().clear();
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, c.want_width) << c.width;
    EXPECT_EQ(rect.bottom - rect.top, c.want_height) << c.height;
  }
  // The record is cleared in each round, so this is the sequence of the last case alone. WM_MOVE
  // is in the filter but not in the expected list: SWP_NOMOVE must not produce one.
  std::vector<UINT> expected{WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE};
  EXPECT_EQ(Ids({WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            expected);

  widen = true;
  Seen().clear();
  // The caller asks for a width of 400, but the window's own answer to WM_WINDOWPOSCHANGING makes
  // it 333. The right edge is thus 40 + 333 = 373, and WM_SIZE must report the changed width with
  // the untouched height of 300.
  MoveWindow(window, 40, 50, 400, 300, TRUE);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.right, 40 + 333);
  EXPECT_EQ(Last(WM_MOVE)->lparam, Pack(40, 50));
  EXPECT_EQ(Last(WM_SIZE)->lparam, Pack(333, 300));
  // With the client origin at (40, 50), client point (5, 6) is screen point (45, 56), and the way
  // back subtracts the same origin.
  POINT point{5, 6};
  ClientToScreen(window, &point);
  EXPECT_EQ(point.x, 45);
  EXPECT_EQ(point.y, 56);
  ScreenToClient(window, &point);
  EXPECT_EQ(point.x, 5);
}

// Two monitors side by side: the primary one at 1920 by 1080 with 40 rows kept free at its bottom,
// and a second at 1280 by 1024 to its right with 24 rows kept free at its top. The differing
// margins let a test tell which work area was used.
class MonitorTest : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    SetHeadlessMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                         {{1920, 0, 3200, 1024}, {1920, 24, 3200, 1024}, false}});
  }
};

TEST_F(MonitorTest, MaximizeTakesTheNearestWorkAreaAndRestoreComesBack) {
  // The window lies wholly on the second monitor, so maximizing must fill {1920, 24, 3200, 1024},
  // that monitor's work area, and not the primary's.
  HWND window = Make(WS_VISIBLE, {2000, 100, 2400, 400});
  ShowWindow(window, SW_MAXIMIZE);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 1920);
  EXPECT_EQ(rect.top, 24);
  EXPECT_EQ(rect.right, 3200);
  EXPECT_EQ(rect.bottom, 1024);
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_EQ(Last(WM_SIZE)->wparam, SIZE_MAXIMIZED);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE);

  // Restoring goes through the system command instead of ShowWindow. It must bring back the
  // rectangle held before maximizing, not one derived from the work area.
  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 2000);
  EXPECT_EQ(rect.bottom, 400);
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_EQ(Last(WM_SIZE)->wparam, SIZE_RESTORED);

  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(Last(WM_SIZE)->wparam, SIZE_MINIMIZED);
  WindowManagerRequests requests;
  ASSERT_TRUE(GetWindowManagerRequests(window, &requests));
  // Three requests so far: maximize, restore and minimize. Showing the window at its creation
  // through WS_VISIBLE is not counted, and commands sent as WM_SYSCOMMAND count like direct calls.
  EXPECT_EQ(requests.show_state_requests, 3);
  EXPECT_EQ(requests.last_show_state, SW_MINIMIZE);
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  // ShowWindow returns whether the window was visible before the call, not whether the call
  // worked. Hiding a visible window therefore gives a nonzero result.
  EXPECT_FALSE(ShowWindow(window, SW_HIDE) == FALSE);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(MonitorTest, MaximizeFollowsTheWindowsMaxPositionAndSize) {
  HWND window = Make(WS_VISIBLE, {100, 100, 400, 400});
  // The answer is installed after creation, so the window is made with the default limits and just
  // the maximizing meets these. Position (10, 5) and size 1000 by 700 give the edges 1010 and 705;
  // the window is on the primary monitor, whose origin is zero.
  Answers() = [](HWND, UINT message, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (message != WM_GETMINMAXINFO)
      return std::nullopt;
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    info->ptMaxPosition = {10, 5};
    info->ptMaxSize = {1000, 700};
    return 0;
  };
  ShowWindow(window, SW_SHOWMAXIMIZED);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 5);
  EXPECT_EQ(rect.right, 1010);
  EXPECT_EQ(rect.bottom, 705);
}

TEST_F(MonitorTest, MonitorsAreFoundByOverlapThenDistance) {
  HMONITOR primary = MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONULL);
  HMONITOR second = MonitorFromPoint({2000, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(primary, second);
  // The point (5000, 500) lies on no monitor, so the three flags show their three fallbacks: null,
  // the second monitor 1800 pixels to the left, and the primary.
  EXPECT_EQ(MonitorFromPoint({5000, 500}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint({5000, 500}, MONITOR_DEFAULTTONEAREST), second);
  EXPECT_EQ(MonitorFromPoint({5000, 500}, MONITOR_DEFAULTTOPRIMARY), primary);
  // Here the nearest is the primary: the point is 50 pixels to its left and about 920 below it,
  // while the second monitor is 1970 pixels away horizontally alone.
  EXPECT_EQ(MonitorFromPoint({-50, 2000}, MONITOR_DEFAULTTONEAREST), primary);
  // The larger overlap decides, not the left edge. Of the 600 columns, 120 lie on the primary
  // monitor and 480 on the second; for the window below it is 20 against 180.
  RECT mostly_second{1800, 0, 2400, 100};
  EXPECT_EQ(MonitorFromRect(&mostly_second, MONITOR_DEFAULTTONULL), second);
  HWND window = Make(0, {1900, 0, 2100, 100});
  EXPECT_EQ(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), second);

  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(second, &info));
  EXPECT_EQ(info.rcWork.top, 24);
  EXPECT_EQ(info.dwFlags, 0u);
  ASSERT_TRUE(GetMonitorInfoW(primary, &info));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  // The caller must state the structure's size; with zero the call fails even for a valid monitor.
  info.cbSize = 0;
  EXPECT_FALSE(GetMonitorInfoW(primary, &info));
  EXPECT_FALSE(GetMonitorInfoW(nullptr, &info));

  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  // The virtual screen spans both monitors, 1920 + 1280 = 3200, while SM_CXSCREEN is the primary's
  // width alone.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);
}

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The procedure that CountingProcedure hands its messages to. It is null until SetWindowLongPtrW
// has returned the old procedure, so no message may reach CountingProcedure before that.
WNDPROC previous_procedure = nullptr;
int counted = 0;

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER)
    ++counted;
  // Everything is passed on, the counted message included, so the fixture's procedure goes on
  // recording and the window keeps its default behaviour.
  return CallWindowProcW(previous_procedure, window, message, wparam, lparam);
}

TEST_F(WindowMessagesTest, LongValuesTextsAndSubclassing) {
  HWND window = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, L"HeadlessTest", WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  // The value needs 33 bits, so storage of 32 bits would lose its top digit and fail the
  // comparison.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0x123456789);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0x123456789);
  // The style is compared whole, so no other bit may be set. WS_VISIBLE appears in it only once
  // the window has been shown.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP);
  ShowWindow(window, SW_SHOWNA);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
  // An unknown index and a handle that names no window both give zero instead of failing hard.
  EXPECT_EQ(GetWindowLongW(window, 12345), 0);
  EXPECT_EQ(GetWindowLongW(reinterpret_cast<HWND>(uintptr_t{0x7777} << 32 | 5), GWL_STYLE), 0);

  previous_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure)));
  EXPECT_EQ(previous_procedure, &HeadlessWindowTest::Procedure);
  SendMessageW(window, WM_USER, 0, 0);
  EXPECT_EQ(counted, 1);
  EXPECT_EQ(Last(WM_USER)->window, window);

  wchar_t text[8];
  EXPECT_EQ(GetWindowTextW(window, text, 8), 5);
  EXPECT_EQ(std::wstring(text), L"title");
  SetWindowTextW(window, L"a much longer title");
  EXPECT_EQ(GetWindowTextLengthW(window), 19);
  // The buffer of 8 takes 7 characters and the terminator. The result is the number copied, 7,
  // while GetWindowTextLengthW reports the full 19.
  EXPECT_EQ(GetWindowTextW(window, text, 8), 7);
  EXPECT_EQ(std::wstring(text), L"a much ");

  WNDCLASSEXW found{};
  ASSERT_TRUE(GetClassInfoExW(nullptr, L"HeadlessDoubleClickTest", &found));
  EXPECT_EQ(found.style, CS_DBLCLKS);
  EXPECT_FALSE(GetClassInfoExW(nullptr, L"NoSuchClass", &found));
}

// This test has no window fixture, so it switches to headless windows itself. Callers look these
// functions up at run time and read null as not available, so what is absent matters as much as
// what is found.
TEST(DynamicFunctionTest, User32AnswersOnlyTheDpiFunctions) {
  UseHeadlessWindows(true);
  HMODULE user32 = GetModuleHandleW(L"USER32.dll");
  ASSERT_NE(user32, nullptr);
  using Awareness = int (*)(int);
  using Aware = BOOL (*)();
  using MonitorDpi = BOOL (*)(HMONITOR, int, UINT*, UINT*);
  auto awareness =
      reinterpret_cast<Awareness>(GetProcAddress(user32, "SetProcessDpiAwarenessInternal"));
  auto aware = reinterpret_cast<Aware>(GetProcAddress(user32, "SetProcessDPIAware"));
  auto dpi = reinterpret_cast<MonitorDpi>(GetProcAddress(user32, "GetDpiForMonitorInternal"));
  ASSERT_TRUE(awareness && aware && dpi);
  EXPECT_EQ(awareness(2), 0);
  EXPECT_EQ(aware(), TRUE);
  UINT x = 0, y = 0;
  // No monitor is needed for an answer: a null handle gives the default of 96, and after
  // SetHeadlessDpi the value set there.
  EXPECT_TRUE(dpi(nullptr, 0, &x, &y));
  EXPECT_EQ(x, 96u);
  SetHeadlessDpi(144);
  EXPECT_TRUE(dpi(nullptr, 0, &x, &y));
  EXPECT_EQ(y, 144u);
  SetHeadlessDpi(0);
  EXPECT_FALSE(dpi(nullptr, 0, nullptr, &y));
  for (const char* absent : {"GetPointerType", "RegisterTouchWindow", "GetTouchInputInfo", ""})
    EXPECT_EQ(GetProcAddress(user32, absent), nullptr) << absent;
  // GetProcAddress also accepts an ordinal in place of a name, as a pointer whose value is just a
  // small number. It must be recognised before being read as text, since address 12 can't be read.
  EXPECT_EQ(GetProcAddress(user32, reinterpret_cast<LPCSTR>(uintptr_t{12})), nullptr);
  EXPECT_EQ(GetProcAddress(GetModuleHandleW(nullptr), "SetProcessDPIAware"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"gdi32.dll"), nullptr);
}

TEST(MessageBoxTest, PrintsOneLineAndAnswersTheFirstButton) {
  // Capturing starts before the first box, as the boxes print while they are called. The four
  // lines are compared together at the end, which also proves that nothing else was printed.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxW(nullptr, L"Disk full", L"Launcher", MB_YESNO | MB_ICONWARNING), IDYES);
  // A null caption or a null text prints as nothing, but the separator stays, so the line begins
  // with a colon here and ends after it in the next case.
  EXPECT_EQ(MessageBoxW(nullptr, L"Done", nullptr, MB_OK), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, L"Q", MB_YESNOCANCEL), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", MB_OKCANCEL), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Launcher: Disk full\n: Done\nQ: \ny: x\n");
}

}  // namespace
