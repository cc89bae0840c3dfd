// Without a display, top-level windows live in memory and nothing of other processes is found;
// message-only windows keep their properties in the process.

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/win32/top_level_window_api.h"

namespace {

// Leaves every message to the default handling; the window class just needs some procedure to
// register.
LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(NoDisplayWindowTest, TopLevelWindowsAreHeadlessAndMessageOnlyPropertiesStayLocal) {
  unsetenv("DISPLAY");  // before the display is first asked for
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = Procedure;
  window_class.lpszClassName = L"NoDisplayTest";
  ASSERT_NE(RegisterClassExW(&window_class), 0);

  HWND top_level = CreateWindowExW(0, L"NoDisplayTest", L"t", 0, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
  ASSERT_NE(top_level, nullptr);
  // X window ids fit in 32 bits, so a handle above that range can't be mistaken for one.
  EXPECT_GT(reinterpret_cast<uint64_t>(top_level), uint64_t{1} << 32);
  // The search finds nothing even though a window of this class exists in the process at this
  // moment.
  EXPECT_EQ(FindWindowW(L"NoDisplayTest", nullptr), nullptr);
  EXPECT_TRUE(DestroyWindow(top_level));
  EXPECT_EQ(GetDesktopWindow(), nullptr);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr);
  EXPECT_EQ(FindWindowW(L"UnityWndClass", nullptr), nullptr);
  // A small number that no create call here returned stands for another process's window. It must
  // be rejected by each call without a crash.
  HWND foreign = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x200001));
  EXPECT_FALSE(IsWindow(foreign));
  EXPECT_FALSE(PostMessageW(foreign, WM_USER, 0, 0));
  EXPECT_EQ(GetPropW(foreign, L"_ZOR_LAUNCHER_"), nullptr);

  HWND window = CreateWindowExW(0, L"NoDisplayTest", L"t", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // The window's own handle serves as a handy non-null value to store and compare.
  HANDLE value = reinterpret_cast<HANDLE>(window);
  EXPECT_TRUE(SetPropW(window, L"_ZOR_LAUNCHER_", value));
  EXPECT_EQ(GetPropW(window, L"_ZOR_LAUNCHER_"), value);
  // Removing hands back the stored value, and the next lookup gives null.
  EXPECT_EQ(RemovePropW(window, L"_ZOR_LAUNCHER_"), value);
  EXPECT_EQ(GetPropW(window, L"_ZOR_LAUNCHER_"), nullptr);
  // This property is left in place on purpose, so that destroying the window has to drop it.
  // Afterwards the stale handle reads as no property and not visible.
  SetPropW(window, L"kept", value);
  DestroyWindow(window);
  EXPECT_EQ(GetPropW(window, L"kept"), nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  UnregisterClassW(L"NoDisplayTest", nullptr);
}

}  // namespace
