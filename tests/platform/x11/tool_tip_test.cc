// The tool tip window, on the display and in memory: its delays and width, and the tip it shows
// beside the mouse while a tool is tracked.

#include <gtest/gtest.h>

#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// With true, in memory.
class ToolTipTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    UseHeadlessWindows(GetParam());
    observer_ = XOpenDisplay(nullptr);
    if (!GetParam() && (!observer_ || !DisplayAvailable()))
      GTEST_SKIP() << "no display";
    InitCommonControls();
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = Procedure;
    window_class.lpszClassName = L"ToolTipTestOwner";
    RegisterClassExW(&window_class);
    owner_ = CreateWindowExW(0, L"ToolTipTestOwner", L"owner", WS_POPUP, 700, 500, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    tip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(tip_, nullptr);
    tool_.cbSize = sizeof(tool_);
    tool_.uFlags = TTF_IDISHWND;
    tool_.hwnd = owner_;
    tool_.uId = reinterpret_cast<UINT_PTR>(owner_);
    tool_.lpszText = text_;
  }

  void TearDown() override {
    if (tip_)
      DestroyWindow(tip_);
    if (owner_)
      DestroyWindow(owner_);
    if (observer_)
      XCloseDisplay(observer_);
    UseHeadlessWindows(false);
  }

  // What the tip shows at a point, as the display or the presented frame has it.
  uint32_t PixelAt(int x, int y) {
    if (GetParam()) {
      PresentedFrame frame;
      if (!GetPresentedFrame(tip_, &frame) || x >= frame.width || y >= frame.height)
        return 0xDEADBEEF;
      return frame.pixels[static_cast<size_t>(y) * frame.width + x];
    }
    XSync(observer_, False);
    XImage* image = XGetImage(observer_, XId(tip_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return 0xDEADBEEF;
    uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
  }

  Window XId(HWND window) { return static_cast<Window>(reinterpret_cast<uintptr_t>(window)); }

  Display* observer_ = nullptr;
  HWND owner_ = nullptr;
  HWND tip_ = nullptr;
  wchar_t text_[16] = L"Forum";
  TOOLINFOW tool_{};
};

TEST_P(ToolTipTest, DelaysAndWidthAnswerWhatWasSet) {
  EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  SendMessageW(tip_, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
  EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 200);
  SendMessageW(tip_, TTM_SETDELAYTIME, TTDT_INITIAL, -1);
  EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 120), 300);
  EXPECT_FALSE(SendMessageW(tip_, TTM_ADDTOOLW, 0, 0));
}

TEST_P(ToolTipTest, ATrackedToolShowsItsTextBelowTheMouseUntilTrackingEnds) {
  ASSERT_TRUE(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_)));
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool_));
  EXPECT_FALSE(IsWindowVisible(tip_));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_));
  ASSERT_TRUE(IsWindowVisible(tip_));
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(tip_, &rect));
  POINT pointer{};
  GetCursorPos(&pointer);
  EXPECT_GT(rect.top, pointer.y);
  EXPECT_GT(rect.right - rect.left, 10);

  EXPECT_EQ(PixelAt(0, 0), 0xFF767676u);  // the border
  EXPECT_EQ(PixelAt(2, 2), 0xFFFFFFE1u);  // the pale background
  if (!GetParam()) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(observer_, XId(tip_), &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.map_state, IsViewable);
  }

  SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool_));
  EXPECT_FALSE(IsWindowVisible(tip_));
  // A deleted tool cannot be shown again.
  SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool_));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_));
  EXPECT_FALSE(IsWindowVisible(tip_));
}

INSTANTIATE_TEST_SUITE_P(DisplayAndMemory, ToolTipTest, testing::Values(false, true));

}  // namespace
