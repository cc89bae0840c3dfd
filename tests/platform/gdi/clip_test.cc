/*
 * Checks clip regions by their visible effect: a clip is set on the DC of a small bitmap, white is
 * blitted over the whole bitmap, and the rows are read back as spans. PushClip and ClipBox work in
 * the DC's logical coordinates while PaintedSpans reports bitmap columns, so the two differ as
 * soon as the window origin is moved. The rounded rectangles go through one parameterised test
 * with their spans written out by hand. Paint stays in the bitmap, so it has to be cleared before
 * the same bitmap is measured again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/support/case_name.h"

namespace {

constexpr uint32_t kPainted = 0xFFFFFFFF;

// Paints the whole of `dib` through its clip and answers, row by row, where paint landed, as
// [left, right) spans (one per row; {0, 0} for a row without paint).
std::vector<std::pair<int, int>> PaintedSpans(TestDib& dib, int width, int height) {
  TestDib white(width, height);
  white.Fill(kPainted);
  // Blitting to the window origin cancels it: logical (origin.x, origin.y) is device (0, 0), so
  // the blit covers the bitmap whatever origin the test has set.
  POINT origin{};
  GetWindowOrgEx(dib.dc(), &origin);
  EXPECT_TRUE(BitBlt(dib.dc(), origin.x, origin.y, width, height, white.dc(), 0, 0, SRCCOPY));
  std::vector<std::pair<int, int>> spans;
  for (int y = 0; y < height; ++y) {
    // With columns 1 to 6 of 10 painted, left stops at 1 and right at 7, the first column past the
    // paint.
    int left = 0;
    while (left < width && dib.At(left, y) != kPainted)
      ++left;
    int right = left;
    while (right < width && dib.At(right, y) == kPainted)
      ++right;
    // The result has room for one span per row, so paint further right fails the test here instead
    // of being lost.
    for (int x = right; x < width; ++x)
      EXPECT_NE(dib.At(x, y), kPainted) << "a second span in row " << y;
    // In a row without paint both ends run to width; turning that into {0, 0} keeps the expected
    // lists independent of the bitmap's width.
    spans.push_back(left == right ? std::pair(0, 0) : std::pair(left, right));
  }
  return spans;
}

RECT ClipBox(HDC dc) {
  // Starts with values no clip here can have, so a call that writes nothing is not taken for an
  // empty box.
  RECT box{-1, -1, -1, -1};
  GetClipBox(dc, &box);
  return box;
}

// Used inside EXPECT_TRUE, not through EXPECT_EQ: gtest's templates look for operators in the
// namespace of RECT and do not find one in this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What GdiClip does: the rectangle to device coordinates, save, intersect.
void PushClip(HDC dc, RECT rect) {
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  // Regions are in device coordinates and know nothing of the window origin, so it is subtracted
  // here. With the origin at (2, 0), {2, 2, 9, 4} becomes (0, 2, 7, 4).
  HRGN region = CreateRectRgn(rect.left - origin.x, rect.top - origin.y, rect.right - origin.x,
                              rect.bottom - origin.y);
  // The save has to come before the intersection: it stores the outer clip for RestoreDC(dc, -1)
  // to bring back. The other way round, the narrowed clip would be stored.
  SaveDC(dc);
  ExtSelectClipRgn(dc, region, RGN_AND);
  DeleteObject(region);
}

TEST(ClipTest, NestsThroughSaveDcAndRestoreDc) {
  TestDib dib(10, 10);
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{0, 0, 10, 10}));

  PushClip(dib.dc(), {1, 1, 8, 8});
  // Moved after the outer save and before the inner one, so the inner saved state carries origin 2
  // and the outer one origin 0.
  SetWindowOrgEx(dib.dc(), 2, 0, nullptr);
  // Logical (2..9) is device (0..7), cut by the outer clip to device 1..7.
  PushClip(dib.dc(), {2, 2, 9, 4});
  // The box comes back in logical coordinates: device columns 1..7 plus the origin 2 give 3..9,
  // while the rows stay 2..4.
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{3, 2, 9, 4}));
  EXPECT_EQ(PaintedSpans(dib, 10, 10),
            (std::vector<std::pair<int, int>>{
                {0, 0}, {0, 0}, {1, 7}, {1, 7}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));

  // Restoring the inner state brings back the outer clip and the origin it was set under.
  ASSERT_TRUE(RestoreDC(dib.dc(), -1));
  POINT origin{};
  GetWindowOrgEx(dib.dc(), &origin);
  EXPECT_EQ(origin.x, 2);
  // With the origin at 0, logical and device coordinates agree and the box can be compared with
  // the outer rectangle as it was pushed.
  SetWindowOrgEx(dib.dc(), 0, 0, nullptr);
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{1, 1, 8, 8}));
  // Removes the paint of the first measurement, which would otherwise count as paint of this one.
  dib.Fill(0);
  EXPECT_EQ(PaintedSpans(dib, 10, 10),
            (std::vector<std::pair<int, int>>{
                {0, 0}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {1, 8}, {0, 0}, {0, 0}}));

  ASSERT_TRUE(RestoreDC(dib.dc(), -1));
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{0, 0, 10, 10}));
}

TEST(ClipTest, SelectsCopiesAndRemovesRegions) {
  TestDib dib(10, 10);
  // The corners are given in reverse; the region still has to be (2, 3, 8, 6).
  HRGN region = CreateRectRgn(8, 6, 2, 3);
  EXPECT_EQ(SelectClipRgn(dib.dc(), region), SIMPLEREGION);
  // The clip is a copy: the region may go at once.
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{2, 3, 8, 6}));

  // The clip ends at column 8 and row 6 and shares nothing with 20..30. An empty clip is a valid
  // state, told by NULLREGION; ERROR is for a failed call, such as the one without a box below.
  EXPECT_EQ(IntersectClipRect(dib.dc(), 20, 20, 30, 30), NULLREGION);
  EXPECT_EQ(GetClipBox(dib.dc(), nullptr), ERROR);
  RECT box{};
  EXPECT_EQ(GetClipBox(dib.dc(), &box), NULLREGION);
  EXPECT_TRUE(box == (RECT{0, 0, 0, 0}));

  EXPECT_EQ(SelectClipRgn(dib.dc(), nullptr), SIMPLEREGION);
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{0, 0, 10, 10}));
  // A null region removes the clip through SelectClipRgn, but there is nothing to intersect with,
  // so RGN_AND refuses it.
  EXPECT_EQ(ExtSelectClipRgn(dib.dc(), nullptr, RGN_AND), ERROR);
  HRGN other = CreateRectRgn(0, 0, 1, 1);
  // These modes are refused even with a good region, and the box checked afterwards shows that the
  // clip stays as it was.
  EXPECT_EQ(ExtSelectClipRgn(dib.dc(), other, RGN_OR), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(dib.dc(), other, RGN_DIFF), ERROR);
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{0, 0, 10, 10}));
  EXPECT_TRUE(DeleteObject(other));
}

TEST(ClipTest, TwoRoundCornersMakeAComplexClip) {
  TestDib dib(6, 6);
  HRGN round = CreateRoundRectRgn(0, 0, 7, 7, 4, 4);
  EXPECT_EQ(SelectClipRgn(dib.dc(), round), COMPLEXREGION);
  EXPECT_EQ(IntersectClipRect(dib.dc(), 0, 0, 6, 1), SIMPLEREGION);
  EXPECT_TRUE(ClipBox(dib.dc()) == (RECT{1, 0, 5, 1}));
  EXPECT_TRUE(DeleteObject(round));
}

// A rounded rectangle and the span expected in each row, from row 0 down. Trailing rows without
// paint may be left out.
struct RoundRectCase {
  const char* what;
  RECT rect;
  // Width and height of the whole corner ellipse, as in CreateRoundRectRgn, so one corner takes up
  // half of each.
  int corner_width;
  int corner_height;
  std::vector<std::pair<int, int>> spans;
};

class RoundRectRegionTest : public testing::TestWithParam<RoundRectCase> {};

TEST_P(RoundRectRegionTest, CoversThePixelsWhoseCentresAreInside) {
  const RoundRectCase& test = GetParam();
  TestDib dib(12, 12);
  HRGN region = CreateRoundRectRgn(test.rect.left, test.rect.top, test.rect.right, test.rect.bottom,
                                   test.corner_width, test.corner_height);
  ASSERT_NE(region, nullptr);
  SelectClipRgn(dib.dc(), region);
  EXPECT_TRUE(DeleteObject(region));

  std::vector<std::pair<int, int>> expected = test.spans;
  // The bitmap has 12 rows in every case, so paint below the listed rows fails the test as well.
  expected.resize(12, {0, 0});
  EXPECT_EQ(PaintedSpans(dib, 12, 12), expected);
}

using Spans = std::vector<std::pair<int, int>>;

// A pixel counts when its centre lies inside the corner ellipse. For CircleOfFour the ellipse has
// radius 2 around (2, 2): the centre of pixel (0, 0) is 1.5 away in both directions, 4.5 > 4, so
// it is out, while pixel (1, 0) gives 0.25 + 2.25 = 2.5 and is in, hence {1, 3}. With corners of 3
// the radius is 1.5 and pixel (0, 0) gives 1 + 1 = 2 < 2.25, so it stays.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RoundRectRegionTest,
    testing::Values(
        // The right and bottom edge are left out: (0, 0, 5, 4) covers 4 x 3 pixels.
        RoundRectCase{"SquareCorners", {0, 0, 5, 4}, 0, 0, Spans{{0, 4}, {0, 4}, {0, 4}, {0, 0}}},
        RoundRectCase{"CornersOfThreeKeepTheirPixels",
                      {0, 0, 5, 5},
                      3,
                      3,
                      Spans{{0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 0}}},
        RoundRectCase{"CircleOfFour", {0, 0, 5, 5}, 4, 4, Spans{{1, 3}, {0, 4}, {0, 4}, {1, 3}}},
        // Corners larger than the rectangle are cut to it.
        RoundRectCase{"CornersCutToTheRectangle",
                      {0, 0, 5, 5},
                      40,
                      100,
                      Spans{{1, 3}, {0, 4}, {0, 4}, {1, 3}, {0, 0}}},
        RoundRectCase{"CornersOfEight",
                      {1, 0, 12, 11},
                      8,
                      8,
                      Spans{{3, 9},
                            {2, 10},
                            {1, 11},
                            {1, 11},
                            {1, 11},
                            {1, 11},
                            {1, 11},
                            {1, 11},
                            {2, 10},
                            {3, 9},
                            {0, 0}}},
        RoundRectCase{"WideFlatCorners",
                      {0, 0, 11, 5},
                      10,
                      2,
                      Spans{{1, 9}, {0, 10}, {0, 10}, {1, 9}}},
        RoundRectCase{"NegativeCornersCountAsPositive",
                      {0, 0, 5, 5},
                      -4,
                      -4,
                      Spans{{1, 3}, {0, 4}, {0, 4}, {1, 3}}},
        RoundRectCase{"CornersInOrder", {5, 5, 0, 0}, 4, 4, Spans{{1, 3}, {0, 4}, {0, 4}, {1, 3}}}),
    CaseWhat());

// The limit is on the height of the corners, not on the rectangle: 1 << 26 rows are fine with
// corners of 6, while corners of 1 << 20 rows are refused in a smaller rectangle.
TEST(RoundRectRegionLimitTest, RefusesCornersOfTooManyRows) {
  EXPECT_EQ(CreateRoundRectRgn(0, 0, 1 << 20, 1 << 20, 1 << 20, 1 << 20), nullptr);
  HRGN tall = CreateRoundRectRgn(0, 0, 1 << 26, 1 << 26, 6, 6);
  EXPECT_NE(tall, nullptr);
  EXPECT_TRUE(DeleteObject(tall));
  // Without its right and bottom edge, (0, 0, 1, 1) covers no pixel. That still makes a region,
  // which selects as an empty clip, and not a null handle.
  HRGN empty = CreateRoundRectRgn(0, 0, 1, 1, 3, 3);
  ASSERT_NE(empty, nullptr);
  TestDib dib(2, 2);
  EXPECT_EQ(SelectClipRgn(dib.dc(), empty), NULLREGION);
  EXPECT_TRUE(DeleteObject(empty));
}

}  // namespace
