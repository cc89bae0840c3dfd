// What is drawn into a window's DCs, or handed to UpdateLayeredWindow, is what the window
// presents, pixel for pixel.

#include <gtest/gtest.h>

#include "platform/gdi/window_paint_api.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/headless_window_fixture.h"

namespace {

class WindowPaintTest : public test::HeadlessWindowTest {
 protected:
  // Uses EXPECT because a helper that returns a value can't hold an ASSERT. When the call fails,
  // the failure is recorded and the caller still gets a frame, so the callers assert its width and
  // height before they index its pixels.
  PresentedFrame Frame(HWND window) {
    PresentedFrame frame;
    EXPECT_TRUE(GetPresentedFrame(window, &frame));
    return frame;
  }
};

TEST_F(WindowPaintTest, ABlitIntoThePaintDcReachesThePresentedFrameWithinThePaintRect) {
  // The source is stored bottom row first, while the expected pixels are built in image
  // coordinates, so a blit that ignored the stored row order would fail here.
  TestDib source(4, 3, false);
  source.FillWithIndexes();
  HWND window = Make(WS_POPUP | WS_VISIBLE, {0, 0, 4, 3});
  // Runs before the handler is installed and the rectangle is invalidated, so that painting due to
  // the window's creation is not mistaken for the paint under test.
  Pump();
  RECT left_half{0, 0, 2, 3};
  InvalidateRect(window, &left_half, TRUE);
  PAINTSTRUCT seen{};
  Answers() = [&](HWND target, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT)
      return std::nullopt;
    HDC dc = BeginPaint(target, &seen);
    // Offers all four columns although the update region is two wide. The paint DC has to clip
    // columns 2 and 3, which the expected frame below holds as 0.
    EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 3, source.dc(), 0, 0, SRCCOPY));
    EndPaint(target, &seen);
    return 0;
  };
  Pump();
  EXPECT_EQ(seen.rcPaint.right, 2);
  EXPECT_EQ(seen.rcPaint.bottom, 3);
  EXPECT_TRUE(seen.fErase);
  RECT update;
  // BeginPaint validated the region, so nothing is left to update. A handler that skipped it would
  // keep WM_PAINT coming.
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  PresentedFrame frame = Frame(window);
  ASSERT_EQ(frame.width, 4);
  ASSERT_EQ(frame.height, 3);
  EXPECT_GE(frame.count, 1u);
  EXPECT_EQ(frame.pixels,
            source.Expected([](int x, int y) { return x < 2 ? IndexPixel(x, y) : 0u; }));

  // A DC of the whole window draws anywhere and keeps what was there.
  TestDib white(1, 1);
  white.Fill(0xFFFFFFFF);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(BitBlt(dc, 3, 2, 1, 1, white.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  frame = Frame(window);
  // Frames are stored row by row from the top, so (3, 2) in a frame 4 wide is index 2 * 4 + 3 =
  // 11, the last pixel.
  EXPECT_EQ(frame.pixels[2 * 4 + 3], 0xFFFFFFFFu);
  EXPECT_EQ(frame.pixels[0], IndexPixel(0, 0));
}

TEST_F(WindowPaintTest, UpdateLayeredWindowShowsTheSourcePixelsAndTheConstantAlpha) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, {0, 0, 1, 1}, nullptr, L"HeadlessTest", WS_EX_LAYERED);
  TestDib source(7, 5);
  source.FillWithIndexes();
  POINT position{10, 20};
  SIZE size{5, 4};
  // Starting at (1, 1), a 5 x 4 piece covers columns 1 to 5 and rows 1 to 4 of the 7 x 5 source,
  // which just reaches its last row.
  POINT from{1, 1};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, &position, &size, source.dc(), &from, 0, &blend,
                                  ULW_ALPHA));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  // The call moves and resizes the window as well: 10 + 5 = 15 here and 20 + 4 = 24 below, from a
  // window made 1 x 1.
  EXPECT_EQ(rect.right, 15);
  EXPECT_EQ(rect.bottom, 24);
  PresentedFrame frame = Frame(window);
  ASSERT_EQ(frame.width, 5);
  ASSERT_EQ(frame.height, 4);
  EXPECT_EQ(frame.constant_alpha, 128);
  EXPECT_TRUE(frame.per_pixel_alpha);
  std::vector<uint32_t> expected;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      expected.push_back(IndexPixel(x + 1, y + 1));
  // Pixel (0, 0) of the frame is source pixel (1, 1), 0xFF000011. The constant alpha of 128 is
  // reported beside the pixels and not multiplied into them.
  EXPECT_EQ(frame.pixels, expected);

  // Requests it cannot carry out change nothing.
  HDC screen = GetDC(nullptr);
  EXPECT_FALSE(UpdateLayeredWindow(window, screen, &position, &size, source.dc(), &from, 0, &blend,
                                   ULW_ALPHA));
  ReleaseDC(nullptr, screen);
  // From (3, 3) the 5 x 4 piece would end at column 8 and row 7, beyond the 7 x 5 source.
  POINT outside{3, 3};
  EXPECT_FALSE(UpdateLayeredWindow(window, nullptr, nullptr, &size, source.dc(), &outside, 0,
                                   &blend, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(window, nullptr, nullptr, &size, source.dc(), nullptr, 0,
                                   nullptr, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(window, nullptr, nullptr, &size, source.dc(), nullptr, 0, &blend,
                                   ULW_COLORKEY));
  // An unchanged count shows that none of the four refused calls presented a frame.
  EXPECT_EQ(Frame(window).count, frame.count);

  // With no position, size or source point, the window keeps its place and size and reads from the
  // source's (0, 0). ULW_OPAQUE needs no blend function and resets both kinds of alpha.
  ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, nullptr, nullptr, source.dc(), nullptr, 0,
                                  nullptr, ULW_OPAQUE));
  frame = Frame(window);
  EXPECT_EQ(frame.constant_alpha, 255);
  EXPECT_FALSE(frame.per_pixel_alpha);
  EXPECT_EQ(frame.pixels[0], IndexPixel(0, 0));
}

TEST_F(WindowPaintTest, PixelsOutsideTheWindowRegionArePresentedTransparent) {
  HWND window = Make(WS_POPUP | WS_VISIBLE, {0, 0, 3, 2}, nullptr, L"HeadlessTest", WS_EX_LAYERED);
  TestDib source(3, 2);
  source.Fill(0xFF102030);
  // Right and bottom are exclusive, so the region holds columns 1 and 2 of row 0 and nothing of
  // row 1.
  HRGN region = CreateRectRgn(1, 0, 3, 1);
  EXPECT_NE(SetWindowRgn(window, region, FALSE), 0);
  // The window owns it now.
  EXPECT_FALSE(DeleteObject(region));
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(window, nullptr, nullptr, nullptr, source.dc(), nullptr, 0,
                                  &blend, ULW_ALPHA));
  std::vector<uint32_t> expected{0, 0xFF102030, 0xFF102030, 0, 0, 0};
  EXPECT_EQ(Frame(window).pixels, expected);
  // Removing the region brings pixel 0 back without another UpdateLayeredWindow, so the region
  // must mask what is presented and leave the stored pixels alone.
  EXPECT_NE(SetWindowRgn(window, nullptr, TRUE), 0);
  EXPECT_EQ(Frame(window).pixels[0], 0xFF102030u);
}

}  // namespace
