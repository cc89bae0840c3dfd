/*
 * Hands bad handles to the GDI calls and checks that each reports failure in its own way: null,
 * zero, FALSE or ERROR. The fixture prepares good objects first and then one bad device context
 * and one bad object for the current kind of badness, and every test body runs once per kind. Good
 * objects are passed next to the bad ones, so the tests can check afterwards that a failing call
 * left them alone.
 */
#include <gtest/gtest.h>

#include "platform/gdi/dc_internals.h"
#include "platform/gdi/gdi_api.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/support/case_name.h"

namespace {

// The ways a handle can be wrong: no handle, one whose object is gone, a live object of another
// kind, and an address that never was a handle.
enum class Badness { kNull, kDeleted, kOtherKind, kForeignAddress };

struct BadHandleCase {
  const char* what;
  Badness badness;
};

// Every call given a handle that names no live object of its kind fails as GDI fails, and leaves
// the good objects it was given as they were.
class BadHandleTest : public testing::TestWithParam<BadHandleCase> {
 protected:
  // The pixels are filled before any call, so that a blit which wrongly succeeds on `good_`
  // changes something visible.
  void SetUp() override {
    good_.FillWithIndexes();
    source_.FillWithIndexes();
    good_region_ = CreateRectRgn(0, 0, 2, 2);
    good_font_ = CreateFontIndirectW(&logfont_);
    // Made last, so that no object made later can take a deleted one's address.
    switch (GetParam().badness) {
      // Both bad pointers are null from their initializers.
      case Badness::kNull:
        break;
      case Badness::kDeleted:
        // The pointer is kept after the delete on purpose; only its value is used from here on.
        bad_dc_ = CreateCompatibleDC(nullptr);
        DeleteDC(static_cast<HDC>(bad_dc_));
        bad_object_ = CreateRectRgn(0, 0, 1, 1);
        DeleteObject(bad_object_);
        break;
      case Badness::kOtherKind:
        // Both are live objects, so a check for liveness alone would let them through; the kind
        // has to be checked as well.
        bad_dc_ = good_font_;
        bad_object_ = good_.dc();
        break;
      case Badness::kForeignAddress:
        // An address inside the fixture: readable memory that GDI never gave out.
        bad_dc_ = &foreign_;
        bad_object_ = &foreign_;
        break;
    }
  }
  // Deleting succeeds only while the objects are still alive, so this also proves that no failing
  // call freed them.
  void TearDown() override {
    EXPECT_TRUE(DeleteObject(good_region_));
    EXPECT_TRUE(DeleteObject(good_font_));
  }

  HDC bad_dc() const { return static_cast<HDC>(bad_dc_); }
  HGDIOBJ bad_object() const { return bad_object_; }
  bool null() const { return GetParam().badness == Badness::kNull; }

  TestDib good_{4, 4};
  TestDib source_{4, 4};
  LOGFONTW logfont_{};
  HRGN good_region_ = nullptr;
  HFONT good_font_ = nullptr;
  void* bad_dc_ = nullptr;
  void* bad_object_ = nullptr;
  int foreign_ = 0;
};

TEST_P(BadHandleTest, DeviceContextCallsFail) {
  POINT point{};
  RECT box{};
  BITMAPINFO info = DibInfo(1, 1);
  void* bits = nullptr;
  // A null DC means the screen there.
  if (!null()) {
    EXPECT_EQ(CreateCompatibleDC(bad_dc()), nullptr);
    EXPECT_EQ(CreateDIBSection(bad_dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  }
  // In the deleted case this is a second delete of the same device context.
  EXPECT_FALSE(DeleteDC(bad_dc()));
  EXPECT_EQ(ReleaseDC(nullptr, bad_dc()), 0);
  EXPECT_EQ(SelectObject(bad_dc(), good_font_), nullptr);
  EXPECT_EQ(SaveDC(bad_dc()), 0);
  EXPECT_FALSE(RestoreDC(bad_dc(), -1));
  EXPECT_FALSE(SetWindowOrgEx(bad_dc(), 1, 1, &point));
  EXPECT_FALSE(OffsetWindowOrgEx(bad_dc(), 1, 1, &point));
  EXPECT_FALSE(GetWindowOrgEx(bad_dc(), &point));
  EXPECT_EQ(GetDeviceCaps(bad_dc(), LOGPIXELSX), 0);
  EXPECT_EQ(SetStretchBltMode(bad_dc(), HALFTONE), 0);
  // ERROR is the region result that means failure, not a last-error code.
  EXPECT_EQ(ExtSelectClipRgn(bad_dc(), good_region_, RGN_AND), ERROR);
  EXPECT_EQ(SelectClipRgn(bad_dc(), good_region_), ERROR);
  EXPECT_EQ(IntersectClipRect(bad_dc(), 0, 0, 1, 1), ERROR);
  EXPECT_EQ(GetClipBox(bad_dc(), &box), ERROR);
  gdi::DcDrawingTarget target;
  EXPECT_FALSE(gdi::GetDcDrawingTarget(bad_dc(), &target));
}

TEST_P(BadHandleTest, BlitsFailAndDrawNothing) {
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(BitBlt(bad_dc(), 0, 0, 2, 2, source_.dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(good_.dc(), 0, 0, 2, 2, bad_dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(StretchBlt(bad_dc(), 0, 0, 4, 4, source_.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(StretchBlt(good_.dc(), 0, 0, 4, 4, bad_dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(AlphaBlend(bad_dc(), 0, 0, 2, 2, source_.dc(), 0, 0, 2, 2, blend));
  EXPECT_FALSE(AlphaBlend(good_.dc(), 0, 0, 2, 2, bad_dc(), 0, 0, 2, 2, blend));
  // The three blits aimed at `good_` all failed, so it must still hold the indexes from SetUp.
  EXPECT_EQ(good_.Pixels(), good_.Expected(IndexPixel));
}

TEST_P(BadHandleTest, ObjectCallsFail) {
  BITMAP description{};
  LOGFONTW logfont{};
  EXPECT_EQ(SelectObject(good_.dc(), bad_object()), nullptr);
  EXPECT_FALSE(DeleteObject(bad_object()));
  EXPECT_EQ(GetObjectW(bad_object(), sizeof(description), &description), 0);
  // With no buffer the call asks only for the size, and that must fail too.
  EXPECT_EQ(GetObjectW(bad_object(), 0, nullptr), 0);
  // A null region is valid for RGN_COPY, where it removes the clip, but not for RGN_AND, so this
  // mode fails in the null case as well.
  EXPECT_EQ(ExtSelectClipRgn(good_.dc(), static_cast<HRGN>(bad_object()), RGN_AND), ERROR);
  EXPECT_FALSE(gdi::GetFontLogFont(static_cast<HFONT>(bad_object()), &logfont));

  // The good DC still holds its bitmap, with no clip.
  RECT box{};
  // A right edge of 4 shows that the 4 x 4 bitmap is still selected; a device context back on its
  // stock bitmap would give 1.
  EXPECT_EQ(GetClipBox(good_.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_TRUE(BitBlt(good_.dc(), 0, 0, 4, 4, source_.dc(), 0, 0, SRCCOPY));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         BadHandleTest,
                         testing::Values(BadHandleCase{"Null", Badness::kNull},
                                         BadHandleCase{"Deleted", Badness::kDeleted},
                                         BadHandleCase{"OtherKind", Badness::kOtherKind},
                                         BadHandleCase{"ForeignAddress", Badness::kForeignAddress}),
                         CaseWhat());

}  // namespace
