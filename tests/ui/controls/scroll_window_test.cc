/*
 * Runs scrolling and page selection inside a real window object that is headless, so painting,
 * mouse routing and events are tested together. The fixture builds the window and a scrolling root
 * of coloured items, then tests read presented pixels or deliver mouse input in screen
 * coordinates. Animations and thumb drags advance only as the test clock is settled. Painting
 * needs the render factory and the named colours, so both are registered before a root is
 * attached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "tests/ui/framework/timer_test_clock.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scrollable_box.h"
#include "ui/controls/tab_box.h"
#include "ui/core/global_manager.h"
#include "ui/framework/layout.h"
#include "ui/framework/vlayout.h"
#include "ui/render/render_factory_gdiplus.h"

namespace {

constexpr uint32_t kColors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};

// A headless window at (100, 100) on the screen, 100 x 100, driven by the test clock.
class ScrollWindowTest : public test::TimerTestClock {
 protected:
  void SetUp() override {
    test::TimerTestClock::SetUp();
    UseHeadlessWindows(true);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    for (size_t index = 0; index < std::size(kColors); ++index)
      ui::GlobalManager::AddTextColor(L"c" + std::to_wstring(index), kColors[index]);
    ASSERT_NE(nullptr, window_.Make({100, 100, 200, 200}));
  }

  // The window goes first, and its pending messages are drained, while the clock, colours and
  // render factory it may use are still in place.
  void TearDown() override {
    DestroyWindow(window_.GetHWND());
    PumpMessages();
    test::TimerTestClock::TearDown();
    ui::GlobalManager::RemoveAllTextColors();
    ui::GlobalManager::SetRenderFactory(nullptr);
    UseHeadlessWindows(false);
  }

  // The root: a scrollable box of five 50 px items coloured c0 to c4, with a bar that stays.
  ui::ScrollableBox* AttachScrollingRoot() {
    // Five items make 250 px of content in a 100 px view, hence a range of 150.
    auto* box = new ui::ScrollableBox(new ui::VLayout);
    box->SetAttribute(L"vscrollbarstyle", L"autohidescroll='false'");
    for (size_t index = 0; index < std::size(kColors); ++index) {
      auto* item = new ui::Control;
      item->SetFixedHeight(50);
      item->SetAttribute(L"bkcolor", L"c" + std::to_wstring(index));
      box->Add(item);
    }
    window_.AttachRoot(box);
    Paint();
    // Attached after the first paint, so scroll events from the initial layout are not counted.
    box->AttachEvent(ui::kEventScrollChange, [this](ui::EventArgs*) {
      ++scroll_changes_;
      return true;
    });
    return box;
  }

  void Paint() {
    InvalidateRect(window_.GetHWND(), nullptr, FALSE);
    UpdateWindow(window_.GetHWND());
    PumpMessages();
  }

  // Takes client coordinates and reads the last presented frame, stored row by row. After a
  // change, Paint must run first or the old picture is read.
  uint32_t PixelAt(int x, int y) {
    PresentedFrame frame;
    EXPECT_TRUE(GetPresentedFrame(window_.GetHWND(), &frame));
    return frame.pixels[static_cast<size_t>(y * frame.width + x)];
  }

  void Mouse(MouseInput::Kind kind, POINT client, int wheel = 0) {
    MouseInput input;
    input.kind = kind;
    input.button = kind == MouseInput::Kind::kMove || kind == MouseInput::Kind::kWheel
                       ? MouseButton::kNone
                       : MouseButton::kLeft;
    // Input is delivered in screen coordinates, and the window's corner is at (100, 100).
    input.point = {client.x + 100, client.y + 100};
    input.wheel_delta = wheel;
    DeliverMouseInput(window_.GetHWND(), input);
    PumpMessages();
  }

  // 200 steps of 16 ms give 3.2 seconds of test time, enough for the scroll animations used here
  // to finish.
  static void RunOut() {
    for (int step = 0; step < 200; ++step)
      Settle(16);
  }

  test::NotingWindow window_;
  int scroll_changes_ = 0;
};

TEST_F(ScrollWindowTest, TheContentIsPaintedShiftedByThePosition) {
  ui::ScrollableBox* box = AttachScrollingRoot();
  ASSERT_EQ(150, box->GetScrollRange().cy);
  EXPECT_EQ(kColors[0], PixelAt(10, 10));
  box->SetScrollPos({0, 60});
  Paint();
  // Content rows 60 and 105 are in the second and third items.
  EXPECT_EQ(kColors[1], PixelAt(10, 0));
  EXPECT_EQ(kColors[2], PixelAt(10, 45));
}

TEST_F(ScrollWindowTest, EachEffectiveMoveRaisesOneEventAndTheMuteSilencesAnimations) {
  ui::ScrollableBox* box = AttachScrollingRoot();
  // The first call moves to 20 and raises an event, the second changes nothing and raises none,
  // and 500 is clamped to 150, which is still a move. That makes two.
  box->SetScrollPos({0, 20});
  box->SetScrollPos({0, 20});
  box->SetScrollPos({0, 500});
  EXPECT_EQ(2, scroll_changes_);

  scroll_changes_ = 0;
  box->HomeUp();
  box->SetScrollMute(true);
  // A step of -1 asks for the default line of 30 px. The animated move from 0 to 30 stays silent
  // under the mute, and the later immediate line to 60 is heard again.
  box->LineDown(-1, true);
  RunOut();
  EXPECT_EQ(30, box->GetScrollPos().cy);
  EXPECT_EQ(1, scroll_changes_) << "only the unmuted HomeUp";
  box->LineDown(-1, false);
  EXPECT_EQ(2, scroll_changes_) << "the animation's end cleared the mute";
}

TEST_F(ScrollWindowTest, TheWheelAndTheThumbScrollTheBox) {
  ui::ScrollableBox* box = AttachScrollingRoot();
  // The pointer is moved over the box before the wheel turns. One notch of 120 scrolls 120 px,
  // within the range of 150.
  Mouse(MouseInput::Kind::kMove, {40, 40});
  Mouse(MouseInput::Kind::kWheel, {40, 40}, -120);
  RunOut();
  EXPECT_EQ(120, box->GetScrollPos().cy);
  Mouse(MouseInput::Kind::kWheel, {40, 40}, 120);
  RunOut();
  EXPECT_EQ(0, box->GetScrollPos().cy);

  ui::ScrollBar* bar = box->GetVerticalScrollBar();
  ASSERT_TRUE(bar->IsVisible());
  RECT thumb = bar->GetThumbRect();
  int free = 100 - (thumb.bottom - thumb.top) - 32;
  POINT grab = {(thumb.left + thumb.right) / 2, thumb.top + 2};
  Mouse(MouseInput::Kind::kMove, grab);
  Mouse(MouseInput::Kind::kButtonDown, grab);
  Mouse(MouseInput::Kind::kMove, {grab.x, grab.y + free});
  // The drag is applied on the bar's 50 ms repeat step, so time must pass before the button is
  // released.
  Settle(50);
  Mouse(MouseInput::Kind::kButtonUp, {grab.x, grab.y + free});
  EXPECT_EQ(150, box->GetScrollPos().cy);
}

TEST_F(ScrollWindowTest, SelectingAPageInAWindowRaisesTheSelectEvent) {
  auto* tabs = new ui::TabBox(new ui::Layout);
  for (int index = 0; index < 3; ++index)
    tabs->Add(new ui::Control);
  window_.AttachRoot(tabs);
  std::vector<std::pair<WPARAM, LPARAM>> selects;
  tabs->AttachEvent(ui::kEventSelect, [&selects](ui::EventArgs* args) {
    selects.emplace_back(args->WParam, args->LParam);
    return true;
  });
  // The first page starts out selected. The event carries the new index in WParam and the previous
  // one in LParam, and selecting the current page again raises nothing.
  tabs->SelectItem(2);
  tabs->SelectItem(2);
  tabs->SelectItem(0);
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{2, 0}, {0, 2}}), selects);
}

}  // namespace
