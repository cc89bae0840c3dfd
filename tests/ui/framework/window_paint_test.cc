/*
 * Paints headless windows and reads the presented frames back to check where a layered window gets
 * its alpha restored, what a plain one blits, how an auto-sized root resizes its window, and when
 * paints are skipped or merged. A test sets up a window, attaches a root, forces a paint with
 * PaintNow() and inspects the result of Presented(). Settings and root go in before that paint
 * because it also carries out the first layout.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/window_paint_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/hbox.h"
#include "ui/framework/layout.h"

namespace {

using test::NotingWindow;

PresentedFrame Presented(HWND window) {
  PresentedFrame frame;
  // A failed read is reported but does not stop the test; the caller then goes on with a default
  // frame.
  EXPECT_TRUE(GetPresentedFrame(window, &frame));
  return frame;
}

// -1 off the frame.
int AlphaAt(const PresentedFrame& frame, int x, int y) {
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height ||
      frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height) {
    // Outside the 0 to 255 range of a real alpha, so a point off the frame or a pixel buffer that
    // is too short cannot match an expected value.
    return -1;
  }
  // Pixels are stored row by row with alpha in the top byte, so 0xFF204060 gives 255.
  return static_cast<int>(frame.pixels[static_cast<size_t>(y) * frame.width + x] >> 24);
}

class WindowPaintTest : public test::HeadlessWindowTest {
 protected:
  // Paints a fresh root once, as the first paint after it was attached.
  static void PaintNow(ui::Window* window) {
    // UpdateWindow() paints at once but does nothing when no area is invalid, so the whole client
    // area is marked first.
    InvalidateRect(window->GetHWND(), nullptr, FALSE);
    UpdateWindow(window->GetHWND());
  }
};

struct AlphaPoint {
  int x;
  int y;
  int alpha;
};

void ExpectAlphas(const PresentedFrame& frame, const std::vector<AlphaPoint>& points) {
  for (const AlphaPoint& point : points)
    EXPECT_EQ(point.alpha, AlphaAt(frame, point.x, point.y)) << point.x << "," << point.y;
}

TEST_F(WindowPaintTest, WithTheShadowTheAlphaComesBackInsideThePaddingBarTheCorners) {
  NotingWindow* window = NewWindow({0, 0, 100, 80}, true);
  window->SetShadowPadding(true, {14, 14, 14, 14});
  auto* root = new ui::Box(new ui::Layout);
  root->GetLayout()->SetPadding({14, 14, 14, 14}, false);
  window->AttachRoot(root);
  PaintNow(window);

  PresentedFrame frame = Presented(window->GetHWND());
  ASSERT_EQ(100, frame.width);
  EXPECT_TRUE(frame.per_pixel_alpha);
  // With 14 pixels of padding in 100 x 80, the restored area runs from x = 14 to 85 and from y =
  // 14 to 65. The points sit on both sides of each edge; (14, 14) and (85, 65) are corner pixels
  // that stay transparent while their neighbours are opaque.
  ExpectAlphas(frame, {{13, 40, 0},
                       {14, 40, 255},
                       {14, 14, 0},
                       {15, 14, 255},
                       {14, 15, 255},
                       {85, 40, 255},
                       {86, 40, 0},
                       {85, 65, 0},
                       {84, 65, 255},
                       {50, 65, 255},
                       {50, 66, 0}});
}

TEST_F(WindowPaintTest, TheAlphaFixCornerLeavesItsInsetsTransparent) {
  NotingWindow* window = NewWindow({0, 0, 100, 80}, true);
  window->SetAlphaFixCorner({5, 6, 7, 8});
  window->AttachRoot(new ui::Box(new ui::Layout));
  PaintNow(window);

  // The insets are left 5, top 6, right 7 and bottom 8, so the first transparent column on the
  // right is 100 - 7 = 93 and the first such row at the bottom is 80 - 8 = 72.
  ExpectAlphas(Presented(window->GetHWND()), {{4, 10, 0},
                                              {5, 10, 255},
                                              {92, 10, 255},
                                              {93, 10, 0},
                                              {50, 5, 0},
                                              {50, 6, 255},
                                              {50, 71, 255},
                                              {50, 72, 0}});
}

TEST_F(WindowPaintTest, ADialogOverItsOwnerRestoresOnlyItsCentredBox) {
  NotingWindow* window = NewWindow({0, 0, 800, 600}, true);
  // The order of the two calls matters: the box is worked out from this first size, while the
  // second one matches the full window. Less 20 of edging per side, 504 x 320 leaves 464 x 280.
  window->SetInitSize(504, 320, false);
  window->SetInitSize(800, 600, false);
  window->SetEdging({20, 20, 20, 20});
  window->AttachRoot(new ui::Box(new ui::Layout));
  PaintNow(window);

  PresentedFrame frame = Presented(window->GetHWND());
  ASSERT_EQ(800, frame.width);
  ASSERT_EQ(600, frame.height);
  int opaque = 0;
  for (uint32_t pixel : frame.pixels)
    opaque += (pixel >> 24) == 255 ? 1 : 0;
  // Counting the whole frame catches opaque pixels that the sample points miss. Centred in 800 x
  // 600, the box starts at (800 - 464) / 2 = 168 and (600 - 280) / 2 = 160, and ends at 631 and
  // 439.
  EXPECT_EQ(464 * 280, opaque);
  ExpectAlphas(frame, {{167, 300, 0},
                       {168, 300, 255},
                       {631, 300, 255},
                       {632, 300, 0},
                       {400, 159, 0},
                       {400, 160, 255},
                       {400, 439, 255},
                       {400, 440, 0}});
}

TEST_F(WindowPaintTest, WithoutShadowCornerOrDialogBoxNothingIsRestored) {
  NotingWindow* window = NewWindow({0, 0, 40, 30}, true);
  window->AttachRoot(new ui::Box(new ui::Layout));
  PaintNow(window);
  PresentedFrame frame = Presented(window->GetHWND());
  // ASSERT stops at the first wrong pixel instead of reporting up to 1200 of them.
  for (uint32_t pixel : frame.pixels)
    ASSERT_EQ(0u, pixel >> 24);
  EXPECT_EQ(0, frame.constant_alpha) << "the fade-in starts from transparent";
}

TEST_F(WindowPaintTest, AWindowWithoutLayeringBlitsThePaintedTree) {
  constexpr uint32_t kBack = 0xFF204060;
  ui::GlobalManager::AddTextColor(L"back", kBack);
  NotingWindow* window = NewWindow({0, 0, 30, 20});
  auto* root = new ui::Control;
  root->SetAttribute(L"bkcolor", L"back");
  window->AttachRoot(root);
  PaintNow(window);
  // The colour table is global. It is emptied after the paint that needs it and before the first
  // ASSERT, which could leave the test early and pass the colour on to others.
  ui::GlobalManager::RemoveAllTextColors();

  PresentedFrame frame = Presented(window->GetHWND());
  ASSERT_EQ(30u * 20u, frame.pixels.size());
  EXPECT_FALSE(frame.per_pixel_alpha);
  EXPECT_EQ(kBack, frame.pixels[0]);
  // Together with the first pixel, the last one shows that the blit covered the frame from corner
  // to corner.
  EXPECT_EQ(kBack, frame.pixels[30 * 20 - 1]);
}

TEST_F(WindowPaintTest, AnAutoSizedRootSizesTheWindowWithinItsLimits) {
  struct Case {
    const char* name;
    int min_width;
    int max_height;
    SIZE expected;
  } cases[] = {
      {"measured", -1, ui::kMaxDimension, {120, 80}},
      {"raised to the minimum width", 150, ui::kMaxDimension, {150, 80}},
      {"lowered to the maximum height", -1, 50, {120, 50}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    NotingWindow* window = NewWindow({30, 40, 330, 340});
    auto* root = new ui::HBox;
    // Both root dimensions follow the 120 x 80 child, and the limits then apply to that measured
    // size. A minimum of -1 leaves the width alone, as the first case shows.
    root->SetFixedWidth(ui::kDimensionAuto, true, false);
    root->SetFixedHeight(ui::kDimensionAuto, false);
    root->SetMinWidth(one.min_width);
    root->SetMaxHeight(one.max_height);
    auto* child = new ui::Control;
    child->SetFixedWidth(120, true, false);
    child->SetFixedHeight(80, false);
    root->Add(child);
    window->AttachRoot(root);
    PaintNow(window);

    RECT rect{};
    GetWindowRect(window->GetHWND(), &rect);
    // The window starts out 300 x 300 and must shrink with its top left corner in place: a width
    // raised to 150 puts the right edge at 180.
    EXPECT_EQ(30 + one.expected.cx, rect.right);
    EXPECT_EQ(40 + one.expected.cy, rect.bottom);
    EXPECT_EQ(30, rect.left);
    EXPECT_EQ(40, rect.top);
  }
}

TEST_F(WindowPaintTest, AMinimizedWindowValidatesWithoutPainting) {
  NotingWindow* window = NewWindow({0, 0, 60, 60});
  window->AttachRoot(new ui::Control);
  ::ShowWindow(window->GetHWND(), SW_MINIMIZE);
  // Read after minimizing, so a frame presented on the way there is not counted against the paint
  // below.
  uint64_t presented = Presented(window->GetHWND()).count;
  PaintNow(window);

  RECT update{};
  // An update area left invalid would keep bringing WM_PAINT back, so the window has to validate
  // it even though it draws nothing.
  EXPECT_FALSE(GetUpdateRect(window->GetHWND(), &update, FALSE));
  EXPECT_EQ(presented, Presented(window->GetHWND()).count);
  // The layout is still owed, so it can happen on a later paint.
  EXPECT_TRUE(window->IsFirstLayoutPending());
}

TEST_F(WindowPaintTest, InvalidationsCoalesceIntoOnePaint) {
  NotingWindow* window = NewWindow({0, 0, 60, 60});
  window->AttachRoot(new ui::Control);
  PaintNow(window);
  EXPECT_FALSE(window->IsFirstLayoutPending());
  // Handles whatever is still queued before the counts are taken, so the two invalidations below
  // account for the whole difference.
  PumpMessages();
  size_t paints = window->Count(WM_PAINT);
  uint64_t presented = Presented(window->GetHWND()).count;

  window->Invalidate({0, 0, 10, 10});
  // Separate from the first rectangle, yet both join one update region, and WM_PAINT is produced
  // from that region once the queue is otherwise empty.
  window->Invalidate({20, 20, 30, 30});
  PumpMessages();
  EXPECT_EQ(paints + 1, window->Count(WM_PAINT));
  EXPECT_EQ(presented + 1, Presented(window->GetHWND()).count);
}

}  // namespace
