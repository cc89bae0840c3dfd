// Top-level windows on the display: handles that are X ids, class names and properties that
// other clients can read, the desktop walk, showing and hiding.

#include <gtest/gtest.h>

#include "platform/win32/process_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

class TopLevelWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!GetDesktopWindow())
      GTEST_SKIP() << "no display";
    // A class of this process alone: the tests of this program run side by side on one display.
    class_name_ = L"TopLevelTestClass" + std::to_wstring(GetCurrentProcessId());
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = Procedure;
    window_class.lpszClassName = class_name_.c_str();
    RegisterClassExW(&window_class);
  }

  HWND Make() {
    return CreateWindowExW(0, class_name_.c_str(), L"test window", 0, 0, 0, 40, 30, nullptr,
                           nullptr, nullptr, nullptr);
  }

  std::wstring class_name_;
};

bool InDesktopWalk(HWND wanted) {
  // A window that closes during the walk is passed over; it does not end the walk.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == wanted)
      return true;
  }
  return false;
}

TEST_F(TopLevelWindowTest, AWindowIsFoundByItsClassAndItsProperty) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  EXPECT_LT(reinterpret_cast<uint64_t>(window), uint64_t{1} << 32);
  EXPECT_TRUE(IsWindow(window));
  wchar_t name[64];
  ASSERT_GT(GetClassNameW(window, name, 64), 0);
  EXPECT_EQ(name, class_name_);
  EXPECT_TRUE(InDesktopWalk(window));
  EXPECT_EQ(FindWindowW(class_name_.c_str(), nullptr), window);
  EXPECT_EQ(FindWindowW(class_name_.c_str(), L"test window"), window);
  EXPECT_EQ(FindWindowW(L"NoSuchClass", nullptr), nullptr);

  HANDLE value = reinterpret_cast<HANDLE>(window);
  EXPECT_TRUE(SetPropW(window, L"_ZOR_TEST_", value));
  EXPECT_EQ(GetPropW(window, L"_ZOR_TEST_"), value);
  EXPECT_EQ(GetPropW(window, L"_ZOR_OTHER_"), nullptr);
  EXPECT_EQ(RemovePropW(window, L"_ZOR_TEST_"), value);
  EXPECT_EQ(GetPropW(window, L"_ZOR_TEST_"), nullptr);

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(InDesktopWalk(window));
  EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
}

TEST_F(TopLevelWindowTest, WindowsStartHiddenAndShowAndHideOnRequest) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(SetForegroundWindow(window));
  EXPECT_TRUE(ShowWindow(window, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(window));
  DestroyWindow(window);
}

TEST_F(TopLevelWindowTest, MessagesToOwnWindowsArriveInTheQueue) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  EXPECT_EQ(process, GetCurrentProcessId());
  ASSERT_TRUE(PostMessageW(window, WM_USER + 7, 1ull << 40, -5));
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 7);
  EXPECT_EQ(message.wParam, 1ull << 40);
  EXPECT_EQ(message.lParam, -5);

  // The way other processes' messages come: a ClientMessage through the display, in halves.
  ASSERT_TRUE(PostToDisplayWindow(window, WM_USER + 8, 0x123456789ull, -0x987654321ll));
  bool arrived = false;
  for (int round = 0; round < 100 && !arrived; ++round) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    arrived = PeekMessageW(&message, window, 0, 0, PM_REMOVE);
  }
  ASSERT_TRUE(arrived);
  EXPECT_EQ(message.message, WM_USER + 8);
  EXPECT_EQ(message.wParam, 0x123456789ull);
  EXPECT_EQ(message.lParam, -0x987654321ll);
  DestroyWindow(window);
}

}  // namespace
