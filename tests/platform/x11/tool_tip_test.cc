// The tool tip window, on the display and in memory: its delays and width, and the tip it shows
// beside the mouse while a tool is tracked.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
  // UseHeadlessWindows comes first because the windows made below belong to whichever back end is
  // chosen by then.
  void SetUp() override {
    UseHeadlessWindows(GetParam());
    observer_ = XOpenDisplay(nullptr);
    // Only the display runs need an X server. In memory observer_ may stay null, as the tests use
    // it only when GetParam() is false.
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
    // With TTF_IDISHWND, uId is read as a window handle and not as a number, so it repeats the
    // owner.
    tool_.uFlags = TTF_IDISHWND;
    tool_.hwnd = owner_;
    tool_.uId = reinterpret_cast<UINT_PTR>(owner_);
    // The tool points at the fixture's own buffer, which lives as long as the test does.
    tool_.lpszText = text_;
  }

  void TearDown() override {
    // TearDown also runs after a skip or a failed assertion in SetUp, hence the null checks. The
    // tip goes before its owner, since destroying an owner destroys the windows it owns.
    if (tip_)
      DestroyWindow(tip_);
    if (owner_)
      DestroyWindow(owner_);
    if (observer_)
      XCloseDisplay(observer_);
    // Puts the display back end back, so that a later test in this process does not start in
    // memory.
    UseHeadlessWindows(false);
  }

  // What the tip shows, rows packed, as the display or the presented frame has it.
  std::vector<uint32_t> Shown(const RECT& rect) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (GetParam()) {
      PresentedFrame frame;
      // A frame of another size counts as nothing shown. The caller indexes the pixels by the
      // width of rect, which would pick wrong pixels from such a frame.
      if (!GetPresentedFrame(tip_, &frame) || frame.width != width || frame.height != height)
        return {};
      return frame.pixels;
    }
    XSync(observer_, False);
    // The origin is relative to the tip's window, so the tip's place on the screen does not matter
    // here.
    XImage* image = XGetImage(observer_, XId(tip_), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
      return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    return pixels;
  }

  // On the display a window handle is the X id itself, only widened to a pointer.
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
  // A delay of -1 brings back the default, so the answer is 500 again and not 200.
  SendMessageW(tip_, TTM_SETDELAYTIME, TTDT_INITIAL, -1);
  EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
  // The message answers the width that was set before: -1 while there was no limit, then the 300
  // of this call.
  EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 120), 300);
  EXPECT_FALSE(SendMessageW(tip_, TTM_ADDTOOLW, 0, 0));
}

TEST_P(ToolTipTest, ATrackedToolShowsItsTextBelowTheMouseUntilTrackingEnds) {
  ASSERT_TRUE(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_)));
  // Setting the text alone must not bring the tip up; only tracking does.
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool_));
  EXPECT_FALSE(IsWindowVisible(tip_));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_));
  // No message loop runs in this test, so the tip has to be visible by the time SendMessageW
  // returns.
  ASSERT_TRUE(IsWindowVisible(tip_));
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(tip_, &rect));
  POINT pointer{};
  GetCursorPos(&pointer);
  // Screen y grows downwards, so a larger top means below the mouse.
  EXPECT_GT(rect.top, pointer.y);
  EXPECT_GT(rect.right - rect.left, 10);

  std::vector<uint32_t> pixels = Shown(rect);
  ASSERT_FALSE(pixels.empty());
  int width = rect.right - rect.left;
  EXPECT_EQ(pixels[0], 0xFF767676u);              // the border
  // This is the pixel at (2, 2), just inside the border: with a width of 60 it is index 122.
  EXPECT_EQ(pixels[2 * width + 2], 0xFFFFFFE1u);  // the pale background
  // Tests the lowest byte, blue, and full opacity. The border's 0x76 and the background's 0xE1 are
  // both above 0x40, so neither is counted as text, and nor is a pixel that was left zero.
  auto dark = [](uint32_t pixel) { return (pixel & 0xFF) < 0x40 && (pixel >> 24) == 0xFF; };
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), dark), 10);  // the text
  if (!GetParam()) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(observer_, XId(tip_), &attributes));
    // Override-redirect keeps the window manager from placing or framing the tip.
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

TEST_P(ToolTipTest, ALongTextWrapsAtTheMaximumWidth) {
  wchar_t text[] = L"Join the community forum for news and help";
  tool_.lpszText = text;
  ASSERT_TRUE(SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_)));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_));
  RECT one_line{};
  ASSERT_TRUE(GetWindowRect(tip_, &one_line));
  // The first rectangle is taken before any limit is set. The text is then sent again under the
  // new limit while the tip is still tracked.
  SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 100);
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool_));
  RECT wrapped{};
  ASSERT_TRUE(GetWindowRect(tip_, &wrapped));
  // Shows that the text really needs more than 100 pixels; otherwise the next check would pass
  // without any wrapping.
  EXPECT_GT(one_line.right - one_line.left, 100);
  EXPECT_LE(wrapped.right - wrapped.left, 100);
  // Two lines are less than twice as tall as one, because the margins count once; 8 pixels allow
  // for that. If one line is 20 high, the wrapped tip must be over 32.
  EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (one_line.bottom - one_line.top) - 8);
}

INSTANTIATE_TEST_SUITE_P(DisplayAndMemory, ToolTipTest, testing::Values(false, true));

}  // namespace
