// The driver as another client of the display: it finds a window by the mark the launcher sets
// and its messages arrive as the platform's own cross-process messages do.

#include <gtest/gtest.h>

#include "platform/win32/process_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_api.h"
#include "tools/x_driver/top_windows.h"
#include "tools/x_driver/window_message.h"
#include "tools/x_driver/x_display.h"

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(XDriverTest, FindsTheMarkedWindowAndItsMessagesArriveWhole) {
  // Without a display there is no window to create, so the test is skipped and does not fail.
  if (!GetDesktopWindow())
    GTEST_SKIP() << "no display";
  std::wstring class_name = L"XDriverTestClass" + std::to_wstring(GetCurrentProcessId());
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = Procedure;
  window_class.lpszClassName = class_name.c_str();
  RegisterClassExW(&window_class);
  HWND window = CreateWindowExW(0, class_name.c_str(), L"marked", 0, 0, 0, 40, 30, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // A property name of this process alone: test programs share the display.
  std::string mark = "_X_DRIVER_TEST_" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(SetPropW(window, std::wstring(mark.begin(), mark.end()).c_str(),
                       reinterpret_cast<HANDLE>(window)));
  ShowWindow(window, SW_SHOW);

  XDisplay display;
  ASSERT_TRUE(display);
  // The window handle's value is the X window id, which lets the search result be compared with
  // the window created above.
  Window x_window = static_cast<Window>(reinterpret_cast<uintptr_t>(window));
  Window found = None;
  // Waits at most 20 ms a round, so about 2 seconds in total, and stops once the mark is visible
  // to the second connection.
  for (int round = 0; round < 100 && !found; ++round) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
    found = FindMarkedWindow(display.get(), mark.c_str());
  }
  EXPECT_EQ(found, x_window);
  EXPECT_EQ(FindMarkedWindow(display.get(), "_X_DRIVER_TEST_NOBODY"), None);

  // 0x123456789 needs 33 bits and the second value is negative, so cutting either to 32 bits or
  // losing the sign would show in the checks below.
  ASSERT_TRUE(PostWindowMessage(display.get(), x_window, 2130, 0x123456789ull, -0x987654321ll));
  MSG message{};
  bool arrived = false;
  for (int round = 0; round < 100 && !arrived; ++round) {
    // MWMO_INPUTAVAILABLE makes the wait return for input already in the queue, even if an earlier
    // call has seen it. Without it a round could sleep while the message lies ready.
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // The inner loop discards the window's other messages and stops at 2130, so message still
    // holds that one afterwards.
    while (!arrived && PeekMessageW(&message, window, 0, 0, PM_REMOVE))
      arrived = message.message == 2130;
  }
  ASSERT_TRUE(arrived);
  EXPECT_EQ(message.wParam, 0x123456789ull);
  EXPECT_EQ(message.lParam, -0x987654321ll);
  DestroyWindow(window);
}

}  // namespace
