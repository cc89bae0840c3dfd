/*
 * Checks how the render context draws images, flat colours and text, mostly by reading pixels back
 * from small surfaces. Image tests build a bitmap from solid areas and send it through both the
 * GDI and the GDI+ route, so that the two must agree wherever filtering cannot blur the result.
 * Text tests share a fixture that registers a font under a name, and either look at the ink or
 * pass in an effect that records its arguments. DPI scale, the colour map, the fonts and the
 * anti-alias switch are global, so tests that change them put them back or clear them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "launcher/system/ui_font_faces.h"
#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/string_format.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/ui/render/surface_pixels.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/font_record.h"
#include "ui/core/global_manager.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/text_effect.h"

namespace {

using surface_pixels::InkedPixels;
using surface_pixels::PixelAt;
using surface_pixels::PixelsIn;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
// Larger than every surface used here, so that as a paint rectangle it cuts nothing off.
constexpr RECT kEverything = {-1000, -1000, 1000, 1000};
constexpr RECT kNoCorner = {0, 0, 0, 0};

// Sets the process-wide DPI scale for one scope. It keeps a copy of the whole object, so the
// destructor restores both the scale and the aware flag.
class ScopedScale {
 public:
  explicit ScopedScale(int scale) : saved_(ui::DpiScale::GetInstance()) {
    ui::DpiScale::GetInstance().scale = scale;
    ui::DpiScale::GetInstance().aware = true;
  }
  ~ScopedScale() { ui::DpiScale::GetInstance() = saved_; }

 private:
  ui::DpiScale saved_;
};

// An image made of solid areas, as the HBITMAP DrawImage takes and as a GDI+ image.
class TestImage {
 public:
  // The size is stored separately because the context reports a width of 0 once its bitmap has
  // been detached, while whole() must keep working.
  TestImage(int width, int height) {
    context_.Resize(width, height);
    width_ = width;
    height_ = height;
  }
  ~TestImage() {
    if (bitmap_)
      DeleteObject(bitmap_);
  }
  // Must come before the first bitmap() or image() call: those detach the surface, and drawing on
  // a context without one has no effect.
  void Fill(const RECT& area, uint32_t colour) { context_.DrawColor(area, colour); }
  // Detaches once and caches the handle. From then on this object owns the bitmap and deletes it
  // in the destructor.
  HBITMAP bitmap() {
    if (!bitmap_)
      bitmap_ = context_.DetachBitmap();
    return bitmap_;
  }
  // Built on first use over the same HBITMAP, so both drawing routes read identical pixels.
  Gdiplus::Bitmap* image() {
    if (!image_)
      image_ = std::make_unique<Gdiplus::Bitmap>(bitmap(), nullptr);
    return image_.get();
  }
  RECT whole() const { return {0, 0, width_, height_}; }

 private:
  ui::RenderContext_GdiPlus context_;
  HBITMAP bitmap_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> image_;
  int width_;
  int height_;
};

// The colour of each 10 x 10 cell of the 30 x 30 nine-grid image.
uint32_t CellColour(int column, int row) {
  // Column sets red and row sets green in steps of 0x40, so all nine cells differ. Column 1, row 2
  // gives red 0x80 and green 0xC0, or 0xFF80C000. Every cell is opaque, so premultiplying leaves
  // it unchanged.
  return 0xFF000000u | static_cast<uint32_t>(column + 1) * 0x400000u |
         static_cast<uint32_t>(row + 1) * 0x4000u;
}

std::unique_ptr<TestImage> NineCellImage() {
  auto image = std::make_unique<TestImage>(30, 30);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      image->Fill({column * 10, row * 10, column * 10 + 10, row * 10 + 10},
                  CellColour(column, row));
    }
  }
  return image;
}

enum class Path { kGdi, kGdiPlus };

// Sends one set of arguments down either route, so a test can loop over both paths with the same
// expectations. The whole image is the source in each case.
void DrawWith(Path path,
              ui::RenderContext_GdiPlus& context,
              TestImage& image,
              const RECT& paint,
              const RECT& dest,
              const RECT& corner,
              BYTE fade = 255,
              bool xtiled = false,
              bool ytiled = false) {
  if (path == Path::kGdi) {
    context.DrawImage(paint, image.bitmap(), false, dest, image.whole(), corner, fade, xtiled,
                      ytiled);
    return;
  }
  context.DrawImageGdiPlus(paint, image.image(), dest, image.whole(), corner, fade, xtiled, ytiled);
}

// A pixel to read and the source cell whose colour it must show.
struct Probe {
  int x;
  int y;
  int column;
  int row;
  // On a piece's edge: GDI+ may filter across it.
  bool edge;
};

void ExpectCells(ui::IRenderContext& context, Path path, std::initializer_list<Probe> probes) {
  for (const Probe& probe : probes) {
    // Edge probes are exact only for GDI; under GDI+ they are skipped, and the probes inside each
    // piece carry the check.
    if (path == Path::kGdiPlus && probe.edge)
      continue;
    EXPECT_EQ(PixelAt(context, probe.x, probe.y), CellColour(probe.column, probe.row))
        << (path == Path::kGdi ? "GDI" : "GDI+") << " at " << probe.x << "," << probe.y;
  }
}

TEST(DrawImage, NineGridAtScale100) {
  for (Path path : {Path::kGdi, Path::kGdiPlus}) {
    ScopedScale scale(100);
    std::unique_ptr<TestImage> image = NineCellImage();
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(100, 40));
    // With 10-pixel corners at scale 100 the middle piece covers x 10 to 90 and y 10 to 30. The
    // probes sit on both sides of these borders, such as 9,9 in the corner and 10,10 in the
    // middle.
    DrawWith(path, context, *image, kEverything, {0, 0, 100, 40}, {10, 10, 10, 10});
    ExpectCells(
        context, path,
        {{0, 0, 0, 0, true},   {9, 9, 0, 0, true},   {4, 4, 0, 0, false},   {10, 0, 1, 0, true},
         {89, 9, 1, 0, true},  {50, 4, 1, 0, false}, {90, 0, 2, 0, true},   {99, 9, 2, 0, true},
         {95, 4, 2, 0, false}, {0, 10, 0, 1, true},  {9, 29, 0, 1, true},   {4, 20, 0, 1, false},
         {10, 10, 1, 1, true}, {89, 29, 1, 1, true}, {50, 20, 1, 1, false}, {95, 20, 2, 1, false},
         {99, 29, 2, 1, true}, {0, 30, 0, 2, true},  {4, 35, 0, 2, false},  {50, 35, 1, 2, false},
         {99, 39, 2, 2, true}, {95, 35, 2, 2, false}});
  }
}

TEST(DrawImage, NineGridAtScale150ScalesOnlyTheDestinationCorners) {
  for (Path path : {Path::kGdi, Path::kGdiPlus}) {
    ScopedScale scale(150);
    std::unique_ptr<TestImage> image = NineCellImage();
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(100, 40));
    // The 10-pixel corners grow to 15 in the destination, so the middle runs from x 15 to 85 and y
    // 15 to 25, while the source is still cut at 10. Were the source cut at 15 as well, pixel
    // 14,14 would show the middle cell instead of the corner.
    DrawWith(path, context, *image, kEverything, {0, 0, 100, 40}, {10, 10, 10, 10});
    ExpectCells(context, path,
                {{14, 14, 0, 0, true},
                 {7, 7, 0, 0, false},
                 {15, 15, 1, 1, true},
                 {50, 20, 1, 1, false},
                 {84, 0, 1, 0, true},
                 {85, 0, 2, 0, true},
                 {92, 7, 2, 0, false},
                 {0, 24, 0, 1, true},
                 {0, 25, 0, 2, true},
                 {7, 32, 0, 2, false},
                 {92, 32, 2, 2, false}});
  }
}

TEST(DrawImage, NoCornerStretchesTheWholeImageIntoTheMiddle) {
  for (Path path : {Path::kGdi, Path::kGdiPlus}) {
    std::unique_ptr<TestImage> image = NineCellImage();
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(100, 40));
    // The source is 30 x 30 and the target 100 x 40, so a target pixel maps back by 30/100 and
    // 30/40: 50,20 comes from source 15,15, the middle cell. Corners of zero stay zero at any
    // scale, so none is set here.
    DrawWith(path, context, *image, kEverything, {0, 0, 100, 40}, kNoCorner);
    // With borders, x 20 would be the top piece; here it is a third of the way into the image.
    ExpectCells(context, path,
                {{20, 5, 0, 0, false},
                 {50, 5, 1, 0, false},
                 {50, 20, 1, 1, false},
                 {80, 35, 2, 2, false},
                 {99, 39, 2, 2, true}});
  }
}

TEST(DrawImage, XTiledCutsTheLastTileShort) {
  for (Path path : {Path::kGdi, Path::kGdiPlus}) {
    TestImage image(10, 10);
    image.Fill({0, 0, 5, 10}, kRed);
    image.Fill({5, 0, 10, 10}, kBlue);
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(30, 10));
    // Tiles keep their own width of 10: two whole ones fill x 0 to 20, and the last is cut to 5
    // pixels, leaving only its red half. A squeezed last tile would show blue before x 25.
    DrawWith(path, context, image, kEverything, {0, 0, 25, 10}, kNoCorner, 255, true);
    for (int x = 0; x < 30; ++x) {
      uint32_t expected = x >= 25 ? 0u : (x % 10 < 5 ? kRed : kBlue);
      EXPECT_EQ(PixelAt(context, x, 5), expected) << "x " << x;
    }
  }
}

TEST(DrawImage, YTiledRowsTileDownwards) {
  TestImage image(10, 10);
  image.Fill({0, 0, 10, 5}, kRed);
  image.Fill({0, 5, 10, 10}, kBlue);
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(10, 30));
  // A height of 23 holds two whole tiles and three rows of a third, all red. Rows from 23 on stay
  // empty.
  context.DrawImage(kEverything, image.bitmap(), false, {0, 0, 10, 23}, image.whole(), kNoCorner,
                    255, false, true);
  for (int y = 0; y < 30; ++y) {
    uint32_t expected = y >= 23 ? 0u : (y % 10 < 5 ? kRed : kBlue);
    EXPECT_EQ(PixelAt(context, 3, y), expected) << "y " << y;
  }
}

TEST(DrawImage, NothingIsDrawnOutsideThePaintRectOrWithoutATile) {
  std::unique_ptr<TestImage> image = NineCellImage();
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(100, 40));
  // The paint rectangle does not meet the destination, so neither route may leave ink. The
  // emptiness check has to come before the drawing further down.
  for (Path path : {Path::kGdi, Path::kGdiPlus})
    DrawWith(path, context, *image, {200, 200, 300, 300}, {0, 0, 100, 40}, {10, 10, 10, 10});
  context.DrawImage(kEverything, nullptr, false, {0, 0, 100, 40}, {0, 0, 30, 30}, kNoCorner);
  context.DrawImageGdiPlus(kEverything, nullptr, {0, 0, 100, 40}, {0, 0, 30, 30}, kNoCorner);
  EXPECT_TRUE(InkedPixels(context).empty());

  // The corners take the whole width: no tile, no middle; the borders still come.
  DrawWith(Path::kGdi, context, *image, kEverything, {0, 0, 100, 40}, {15, 0, 15, 0}, 255, true);
  // Left and right corners of 15 use up all 30 source columns, so tiling has a width of zero to
  // step by and must be skipped. The left border is still stretched down: y 20 of 40 maps to
  // source row 15, in the middle cell row.
  EXPECT_EQ(PixelAt(context, 50, 20), 0u);
  EXPECT_EQ(PixelAt(context, 5, 20), CellColour(0, 1));

  // A paint rectangle over the top-left corner alone draws only that piece.
  context.Clear();
  DrawWith(Path::kGdi, context, *image, {0, 0, 10, 10}, {0, 0, 100, 40}, {10, 10, 10, 10});
  EXPECT_EQ(InkedPixels(context), PixelsIn({{0, 0, 10, 10}}));
}

TEST(DrawImage, FadeBlends) {
  TestImage image(4, 4);
  image.Fill({0, 0, 4, 4}, kRed);
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(8, 4));
  context.DrawImage(kEverything, image.bitmap(), false, {0, 0, 4, 4}, image.whole(), kNoCorner,
                    128);
  // Opaque red at fade 128 over an empty ground leaves 128 in both alpha and red, since the stored
  // pixel is premultiplied.
  EXPECT_EQ(PixelAt(context, 1, 1), 0x80800000u);
  context.DrawImageGdiPlus(kEverything, image.image(), {4, 0, 8, 4}, image.whole(), kNoCorner, 128);
  // GDI+ may round differently, so one step of difference is allowed.
  EXPECT_NEAR(static_cast<int>(PixelAt(context, 5, 1) >> 24), 128, 1);
}

// Tells a copy from a blend by drawing half-transparent red over blue. A copy leaves 0x80800000
// with no blue, while a blend keeps blue at 255 * (255 - 128) / 255 = 127 and brings alpha to 128
// + 127 = 255. Only a resized part with no alpha, no transparent rendering and full opacity is
// copied.
TEST(BlitBitmapPart, StretchesOnlyOpaqueUnblendedResizedParts) {
  TestImage image(2, 2);
  image.Fill({0, 0, 2, 2}, 0x80FF0000);  // half red: 0x80800000 premultiplied
  HDC image_dc = CreateCompatibleDC(nullptr);
  // GDI lets a bitmap be selected into only one DC at a time, so it has to be detached from its
  // context first, which bitmap() does.
  HGDIOBJ previous = SelectObject(image_dc, image.bitmap());
  struct Case {
    bool has_alpha;
    bool render_transparent;
    BYTE alpha;
    RECT dest;
    uint32_t expected;
  } cases[] = {
      // StretchBlt copies the pixels as they are.
      {false, false, 255, {0, 0, 4, 4}, 0x80800000},
      // AlphaBlend over the ground, size equal or not.
      {false, false, 255, {0, 0, 2, 2}, 0xFF80007F},
      {true, false, 255, {0, 0, 4, 4}, 0xFF80007F},
      {false, true, 255, {0, 0, 4, 4}, 0xFF80007F},
  };
  for (const Case& c : cases) {
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(4, 4));
    context.DrawColor({0, 0, 4, 4}, kBlue);
    ui::BlitBitmapPart(context.GetDC(), c.has_alpha, c.dest, image_dc, {0, 0, 2, 2},
                       c.render_transparent, c.alpha);
    uint32_t pixel = PixelAt(context, 1, 1);
    // Red and blue may be off by one from blend rounding; alpha must match exactly.
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((c.expected >> 16) & 0xFF),
                1);
    EXPECT_EQ(pixel >> 24, c.expected >> 24);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), static_cast<int>(c.expected & 0xFF), 1)
        << c.has_alpha << c.render_transparent;
  }
  // The bitmap must leave the DC before the image's destructor runs, because GDI does not delete a
  // bitmap that is still selected.
  SelectObject(image_dc, previous);
  DeleteDC(image_dc);
}

// The two alphas multiply before the colour is premultiplied: 0x80 with 128 gives 128 * 128 / 255,
// about 64, so both alpha and red end up as 0x40.
TEST(DrawColor, TheAlphaScalesTheColoursAlpha) {
  struct Case {
    uint32_t colour;
    BYTE alpha;
    uint32_t pixel;  // premultiplied
  } cases[] = {
      {0xFF000000, 128, 0x80000000}, {0xFF000000, 255, 0xFF000000}, {0xFFFF0000, 128, 0x80800000},
      {0x80FF0000, 128, 0x40400000}, {0xFF00FF00, 0, 0x00000000},
  };
  for (const Case& c : cases) {
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(4, 4));
    context.DrawColor({1, 1, 3, 3}, c.colour, c.alpha);
    EXPECT_EQ(PixelAt(context, 1, 1), c.pixel) << std::hex << c.colour << " at " << int{c.alpha};
    // Right and bottom are exclusive, so 3,3 lies just outside the filled area.
    EXPECT_EQ(PixelAt(context, 3, 3), 0u);
  }
}

TEST(DrawColor, ByNameUsesTheColourMap) {
  ui::GlobalManager::AddTextColor(L"red", kRed);
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(4, 4));
  context.DrawColorByName({0, 0, 2, 2}, L"", 255);
  // A name missing from the map draws nothing instead of falling back to some default colour.
  context.DrawColorByName({0, 0, 2, 2}, L"unknown", 255);
  EXPECT_TRUE(InkedPixels(context).empty());
  context.DrawColorByName({0, 0, 2, 2}, L"red", 255);
  EXPECT_EQ(PixelAt(context, 1, 1), kRed);
  // The colour map is shared by the whole process, so the entry must not reach later tests.
  ui::GlobalManager::RemoveAllTextColors();
}

TEST(ApplyTextFlags, EachFlagSetsItsFormatSetting) {
  // Read from the generic format at run time, so the cases without an ellipsis check that trimming
  // is left as it was, whatever that value is.
  const Gdiplus::StringTrimming kUntrimmed =
      Gdiplus::StringFormat::GenericTypographic()->GetTrimming();
  // Where both centre and right, or both vertical centre and bottom, are set, centre wins. The
  // line limit arrives as its own argument, not as a flag bit.
  struct Case {
    const char* name;
    UINT flags;
    bool line_limit;
    INT format_flags;
    Gdiplus::StringAlignment alignment;
    Gdiplus::StringAlignment line_alignment;
    Gdiplus::StringTrimming trimming;
  } cases[] = {
      {"None", 0, false, 0, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, kUntrimmed},
      {"CentredSingleLine", ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE, false,
       Gdiplus::StringFormatFlagsNoWrap, Gdiplus::StringAlignmentCenter,
       Gdiplus::StringAlignmentCenter, kUntrimmed},
      {"RightBottom", ui::DT_RIGHT | ui::DT_BOTTOM, false, 0, Gdiplus::StringAlignmentFar,
       Gdiplus::StringAlignmentFar, kUntrimmed},
      {"CentreWinsOverRight", ui::DT_CENTER | ui::DT_RIGHT | ui::DT_VCENTER | ui::DT_BOTTOM, false,
       0, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, kUntrimmed},
      {"Ellipsis", ui::DT_END_ELLIPSIS, false, 0, Gdiplus::StringAlignmentNear,
       Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingEllipsisCharacter},
      {"NoClip", ui::DT_NOCLIP, false, Gdiplus::StringFormatFlagsNoClip,
       Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, kUntrimmed},
      {"LineLimit", 0, true, Gdiplus::StringFormatFlagsLineLimit, Gdiplus::StringAlignmentNear,
       Gdiplus::StringAlignmentNear, kUntrimmed},
      {"AllThreeFlags", ui::DT_NOCLIP | ui::DT_SINGLELINE, true,
       Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsNoWrap |
           Gdiplus::StringFormatFlagsLineLimit,
       Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, kUntrimmed},
      {"OtherBitsDoNothing", 0x10 | 0x40 | 0x400, false, 0, Gdiplus::StringAlignmentNear,
       Gdiplus::StringAlignmentNear, kUntrimmed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The generic typographic format is a shared object, so each case changes a clone; otherwise
    // settings would carry over into the next case.
    std::unique_ptr<Gdiplus::StringFormat> format(
        Gdiplus::StringFormat::GenericTypographic()->Clone());
    ui::ApplyTextFlags(c.flags, c.line_limit, *format);
    // An exact comparison: in the cases expecting 0, any format flags the clone started with must
    // be gone, so flags are replaced and not added to.
    EXPECT_EQ(format->GetFormatFlags(), c.format_flags);
    EXPECT_EQ(format->GetAlignment(), c.alignment);
    EXPECT_EQ(format->GetLineAlignment(), c.line_alignment);
    EXPECT_EQ(format->GetTrimming(), c.trimming);
  }
}

class TextTest : public testing::Test {
 protected:
  // Test fonts are put in place before a font is created from them. A failed assertion here skips
  // the test body, so tests can rely on the name "big" being registered.
  void SetUp() override {
    ASSERT_TRUE(test_fonts::UseTestFonts());
    saved_anti_alias_ = text_anti_alias_enabled;
    ASSERT_NE(ui::GlobalManager::AddFont(L"big", L"DejaVu Sans", 40, true, false, false, false),
              nullptr);
  }
  // Runs after each test, so the next one starts with the earlier anti-alias setting and an empty
  // font table.
  void TearDown() override {
    text_anti_alias_enabled = saved_anti_alias_;
    ui::GlobalManager::RemoveAllFonts();
    ui::GlobalManager::DeleteMemoryDC();
  }

  // The highest alpha on the surface, or 0 when nothing is inked. Strokes are thick enough at this
  // size to have fully covered pixels, so the maximum gives the text's own alpha even when its
  // edges are smoothed.
  static uint32_t MaxAlpha(ui::IRenderContext& context) {
    uint32_t most = 0;
    for (int y = 0; y < context.GetHeight(); ++y) {
      for (int x = 0; x < context.GetWidth(); ++x)
        most = std::max(most, PixelAt(context, x, y) >> 24);
    }
    return most;
  }

  bool saved_anti_alias_ = false;
};

// Full opacity comes out as 254, while 128 and 0 pass through unchanged. The rule must hold with
// anti-aliasing on and off.
TEST_F(TextTest, OpaqueTextIsDrawnJustBelowOpaque) {
  struct Case {
    uint32_t colour;
    BYTE alpha;
    uint32_t ink_alpha;
  } cases[] = {
      {0xFF000000, 255, 254},
      {0xFF000000, 128, 128},
      {0xFF000000, 0, 0},
  };
  for (bool anti_alias : {false, true}) {
    text_anti_alias_enabled = anti_alias;
    for (const Case& c : cases) {
      ui::RenderContext_GdiPlus context;
      ASSERT_TRUE(context.Resize(80, 60));
      context.DrawText({0, 0, 80, 60}, L"HH", c.colour, L"big", 0, c.alpha);
      EXPECT_EQ(MaxAlpha(context), c.ink_alpha)
          << "alpha " << int{c.alpha} << " anti-alias " << anti_alias;
    }
  }
}

TEST_F(TextTest, NoTextOrNoFontDrawsNothing) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(80, 60));
  context.DrawText({0, 0, 80, 60}, L"", 0xFF000000, L"big", 0);
  // An unregistered font name draws nothing; there is no substitute font.
  context.DrawText({0, 0, 80, 60}, L"HH", 0xFF000000, L"missing", 0);
  // A null effect is skipped and does not fall back to plain text drawing.
  context.DrawTextWithEffect({0, 0, 80, 60}, L"HH", 0xFF000000, L"big", 0, nullptr);
  EXPECT_TRUE(InkedPixels(context).empty());
}

// Keeps what the context hands a text effect.
class RecordingEffect : public ui::ITextEffect {
 public:
  void SetTextGradient(DWORD, DWORD, float, float) override {}
  void SetOutlineGradient(DWORD, DWORD, int, bool) override {}
  void SetLayoutMode(int) override {}
  int GetLayoutMode() const override { return 0; }
  int DrawText(const RECT& rect,
               const std::wstring& text,
               DWORD color,
               Gdiplus::Graphics* graphics,
               Gdiplus::Font* font,
               Gdiplus::StringFormat* format) override {
    ++calls;
    drawn_rect = rect;
    drawn_text = text;
    drawn_color = color;
    drawn_font = font;
    // The value -1 marks a missing format, so it cannot be mistaken for a format without flags,
    // which gives 0.
    format_flags = format ? format->GetFormatFlags() : -1;
    alignment = format ? format->GetAlignment() : Gdiplus::StringAlignmentNear;
    interpolation = graphics ? graphics->GetInterpolationMode() : Gdiplus::InterpolationModeInvalid;
    return 0;
  }

  int calls = 0;
  RECT drawn_rect{};
  std::wstring drawn_text;
  DWORD drawn_color = 0;
  // Kept for comparing addresses only; the recorder does not own the font.
  Gdiplus::Font* drawn_font = nullptr;
  INT format_flags = 0;
  Gdiplus::StringAlignment alignment = Gdiplus::StringAlignmentNear;
  Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeInvalid;
};

TEST_F(TextTest, TheEffectDrawsWithTheFontTheFlagsAndTheColourUnchanged) {
  for (bool anti_alias : {false, true}) {
    text_anti_alias_enabled = anti_alias;
    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(80, 60));
    RecordingEffect effect;
    // The last argument asks for the line limit, which must arrive along with the no-wrap flag
    // from DT_SINGLELINE.
    context.DrawTextWithEffect({1, 2, 70, 50}, L"Hi", 0x80112233, L"big",
                               ui::DT_CENTER | ui::DT_SINGLELINE, &effect, true);
    context.DrawTextWithEffect({1, 2, 70, 50}, L"", 0x80112233, L"big", 0, &effect);
    context.DrawTextWithEffect({1, 2, 70, 50}, L"Hi", 0x80112233, L"missing", 0, &effect);
    // Three calls are made but only the first has both text and a registered font, so the effect
    // is reached once. Asserted fatally because the checks below read what that call recorded.
    ASSERT_EQ(effect.calls, 1);
    EXPECT_EQ(effect.drawn_rect.right, 70);
    EXPECT_EQ(effect.drawn_text, L"Hi");
    // The half-transparent alpha 0x80 must arrive as given; the effect receives the raw colour and
    // does its own blending.
    EXPECT_EQ(effect.drawn_color, 0x80112233u);
    // Comparing pointers proves that the registered font itself is handed over, not a copy.
    EXPECT_EQ(effect.drawn_font, ui::GlobalManager::GetFont(L"big")->gdiplus_font);
    EXPECT_EQ(effect.format_flags,
              Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsLineLimit);
    EXPECT_EQ(effect.alignment, Gdiplus::StringAlignmentCenter);
    if (anti_alias) {
      EXPECT_EQ(effect.interpolation, Gdiplus::InterpolationModeHighQualityBicubic);
    }
  }
}

TEST_F(TextTest, TheFlagsPlaceTheText) {
  ui::RenderContext_GdiPlus context;
  ASSERT_TRUE(context.Resize(200, 100));
  // A single letter in a 200 x 100 area, aligned right and bottom, so all its ink must fall in the
  // right half and below y 40. Left or top alignment would break one of the two bounds.
  context.DrawText({0, 0, 200, 100}, L"H", 0xFF000000, L"big",
                   ui::DT_RIGHT | ui::DT_BOTTOM | ui::DT_SINGLELINE);
  std::set<std::pair<int, int>> inked = InkedPixels(context);
  ASSERT_FALSE(inked.empty());
  for (const auto& [x, y] : inked) {
    EXPECT_GT(x, 100);
    EXPECT_GT(y, 40);
  }
}

TEST_F(TextTest, MeasureTextAddsAPixelOfSlack) {
  // Never resized: measuring works on the context's DC and needs no surface.
  ui::RenderContext_GdiPlus context;
  struct Case {
    const wchar_t* text;
    const wchar_t* font;
    RECT expected;
  } empty_cases[] = {
      {L"", L"big", {0, 0, 1, 1}},
      {L"Hello", L"missing", {0, 0, 1, 1}},
  };
  for (const Case& c : empty_cases) {
    // With nothing to measure, the bounds are empty and only the extra pixel is left, giving {0,
    // 0, 1, 1}.
    RECT measured = context.MeasureText(c.text, c.font, 0);
    EXPECT_EQ(measured.left, c.expected.left);
    EXPECT_EQ(measured.top, c.expected.top);
    EXPECT_EQ(measured.right, c.expected.right);
    EXPECT_EQ(measured.bottom, c.expected.bottom);
  }

  Gdiplus::Graphics graphics(context.GetDC());
  Gdiplus::RectF bounds;
  // An independent measurement with the same font. The zero-sized layout rectangle means no limit
  // on width or height.
  graphics.MeasureString(L"Hello", 5, ui::GlobalManager::GetFont(L"big")->gdiplus_font,
                         Gdiplus::RectF(0, 0, 0, 0), Gdiplus::StringFormat::GenericTypographic(),
                         &bounds);
  RECT measured = context.MeasureText(L"Hello", L"big", 0);
  // One is added before the fraction is dropped, so a width of 99.3 at X 0 gives 100 and the text
  // still fits.
  EXPECT_EQ(measured.right, static_cast<LONG>(bounds.X + bounds.Width + 1));
  EXPECT_EQ(measured.bottom, static_cast<LONG>(bounds.Y + bounds.Height + 1));
  EXPECT_GT(measured.right, 50);

  // A width wraps multi-line text; a single line keeps to one line's height.
  RECT wrapped = context.MeasureText(L"Hello Hello Hello", L"big", 0, 120);
  // One word is over 50 wide, so three cannot fit into 120 and must wrap unless a single line is
  // requested.
  RECT single = context.MeasureText(L"Hello Hello Hello", L"big", ui::DT_SINGLELINE, 120);
  EXPECT_GT(wrapped.bottom, measured.bottom + 20);
  EXPECT_LE(single.bottom, measured.bottom + 1);
}

}  // namespace
