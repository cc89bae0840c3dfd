// A skinned window on the display, as the player gets it: it maps, paints what its skin says,
// takes a click on a plain control (below the caption, where a press would drag the window) and
// closes with its code.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/control.h"
#include "ui/framework/event_args.h"
#include "ui/framework/window_impl_base.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr uint32_t kPanelColour = 0x1E2026;
constexpr DWORD kPatienceMilliseconds = 5000;

class DemoForm : public ui::WindowImplBase {
 public:
  explicit DemoForm(bool* deleted) : deleted_(deleted) {}
  ~DemoForm() override { *deleted_ = true; }

  std::wstring GetWindowClassName() const override { return L"SkinWindowDisplayTest"; }
  std::wstring GetSkinFolder() override { return L"demo"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }

 private:
  bool* deleted_;
};

Window XId(HWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

class SkinWindowDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    observer_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!observer_ || !DisplayAvailable() ||
        !XTestQueryExtension(observer_, &event, &error, &major, &minor))
      GTEST_SKIP() << "no display with XTest";
    ui::GlobalManager::Startup(L"" LAUNCHER_FRAMEWORK_SKINS, {}, L"", L"en");
  }

  void TearDown() override {
    if (form_ && !deleted_)
      DestroyWindow(form_->GetHWND());
    if (observer_)
      XCloseDisplay(observer_);
  }

  // Runs the window's messages until `done` holds; false when it never does.
  bool RunUntil(const std::function<bool()>& done) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kPatienceMilliseconds) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (done())
        return true;
      MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return false;
  }

  // The pixel the display holds for the window at a client point.
  uint32_t DisplayPixel(POINT point) {
    XImage* image =
        XGetImage(observer_, XId(form_->GetHWND()), point.x, point.y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return 0xFFFFFFFF;
    uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  void Click(POINT screen_point) {
    XTestFakeMotionEvent(observer_, -1, screen_point.x, screen_point.y, 0);
    XTestFakeButtonEvent(observer_, 1, True, 0);
    XTestFakeButtonEvent(observer_, 1, False, 0);
    XFlush(observer_);
  }

  Display* observer_ = nullptr;
  DemoForm* form_ = nullptr;
  bool deleted_ = false;
};

TEST_F(SkinWindowDisplayTest, ASkinWindowMapsPaintsTakesAClickAndCloses) {
  form_ = new DemoForm(&deleted_);
  HWND window = form_->Create(nullptr, L"demo", WS_POPUP, 0, true, RECT{0, 0, 0, 0});
  ASSERT_NE(window, nullptr);
  SetWindowPos(window, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  form_->ShowWindow(true, true);
  ASSERT_TRUE(RunUntil([&] { return form_->GetLayeredAlpha() == 255; }));

  // Below the tiles the skin shows its panel colour; the shadow's padding comes first.
  RECT shadow = form_->GetShadowPadding();
  POINT panel{shadow.left + 320, shadow.top + 300};
  EXPECT_EQ(DisplayPixel(panel), kPanelColour);

  ui::Control* target = form_->FindControlByName(L"first_tile");
  ASSERT_NE(target, nullptr);
  int presses = 0, releases = 0;
  target->AttachEvent(ui::kEventButtonDown, [&](ui::EventArgs*) { return ++presses, true; });
  target->AttachEvent(ui::kEventButtonUp, [&](ui::EventArgs*) { return ++releases, true; });
  RECT position = target->GetPos(true);
  POINT centre{(position.left + position.right) / 2, (position.top + position.bottom) / 2};
  ClientToScreen(window, &centre);
  Click(centre);
  ASSERT_TRUE(RunUntil([&] { return releases == 1; }));
  EXPECT_EQ(presses, 1);

  form_->Close(1);
  EXPECT_TRUE(RunUntil([&] { return deleted_; }));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
