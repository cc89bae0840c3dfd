/*
 * Drives the flat GDI+ functions through the life of their objects: create a pen, brush, matrix,
 * image or graphics, use it, delete it, and check the status of the calls on the way. Drawing goes
 * through a device context into a TestDib, whose pixels are then read back and judged by colour,
 * total coverage or the weighted centre of a channel, because anti-aliased edges have no exact
 * value to expect. A gradient brush and a matrix are deleted before the draw that depends on them,
 * so the pen and the graphics must keep what they need. Refusals are checked with outputs preset
 * to a recognisable value.
 */
#include "platform/gdiplus/flat_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/linear_gradient_brush.h"
#include "platform/win32/native_path.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/drawing_checks.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Gdiplus::DllExports;
using drawing_checks::Channel;
using drawing_checks::Coverage;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpLineGradient;
using Gdiplus::GpMatrix;
using Gdiplus::GpPen;
using Gdiplus::Ok;

constexpr uint32_t kBlack = 0xFF000000;

// Each channel within a few steps: anti-aliasing and gradients are Cairo's, not GDI+'s.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The casts matter: Channel returns an unsigned word, so 0x98 - 0x99 would wrap to a huge
    // number instead of giving -1.
    int difference =
        static_cast<int>(Channel(actual, shift)) - static_cast<int>(Channel(expected, shift));
    EXPECT_LE(std::abs(difference), tolerance) << std::hex << actual << " vs " << expected;
  }
}

// An anti-aliased graphics over a test DIB, deleted through the flat API.
class FlatGraphics {
 public:
  // Declare the TestDib before this object. Locals are destroyed in reverse order, so the graphics
  // is then deleted while its DC still exists. A failed creation is recorded without stopping the
  // test, since ASSERT cannot be used in a constructor.
  explicit FlatGraphics(const TestDib& dib) {
    EXPECT_EQ(GdipCreateFromHDC(dib.dc(), &graphics_), Ok);
    EXPECT_EQ(GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeAntiAlias), Ok);
  }
  ~FlatGraphics() { EXPECT_EQ(GdipDeleteGraphics(graphics_), Ok); }
  GpGraphics* get() const { return graphics_; }

 private:
  GpGraphics* graphics_ = nullptr;
};

// Encodes the PNG in memory and writes it under the temporary directory, so the returned wide path
// is only good while `dir` lives. The string is built from an iterator pair because PNG data holds
// zero bytes, at which a C string would end.
std::wstring WritePng(const TempDir& dir,
                      const std::string& name,
                      const image_fixtures::PngSpec& spec) {
  image_fixtures::Bytes png = image_fixtures::EncodePng(spec);
  dir.WriteFile(name, std::string(png.begin(), png.end()));
  return WideFromNative(dir.Join(name));
}

// Counted in pixel indices: one lit pixel at (6, 5) has its centre at (6, 5), not at (6.5, 5.5).
struct Centre {
  double x = 0;
  double y = 0;
};

// Where one colour channel's weight lies.
Centre CentreOf(const TestDib& dib, int shift) {
  // A mean of positions weighted by the channel's value: 255 at x = 5 and 85 at x = 6 give (1275 +
  // 510) / 340 = 5.25.
  Centre centre;
  double weight = 0;
  // The bounds are fixed, so the DIB must be at least 10 by 10, and ink further out would not be
  // counted.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      double value = Channel(dib.At(x, y), shift);
      centre.x += x * value;
      centre.y += y * value;
      weight += value;
    }
  }
  EXPECT_GT(weight, 0);
  // A channel with no ink has already failed the check above; returning the origin avoids dividing
  // zero by zero.
  return weight > 0 ? Centre{centre.x / weight, centre.y / weight} : centre;
}

TEST(FlatApi, NullHandlesAndOutputsAreRefused) {
  TestDib dib(4, 4);
  // Output handles start as a bogus non-null value, so the later null checks prove that the
  // failing call cleared them. The value is never used as a handle.
  GpGraphics* graphics = reinterpret_cast<GpGraphics*>(1);
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &graphics), Gdiplus::OutOfMemory);
  EXPECT_EQ(graphics, nullptr);
  EXPECT_EQ(GdipCreateFromHDC(dib.dc(), nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipSetSmoothingMode(nullptr, Gdiplus::SmoothingModeAntiAlias),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDrawArc(nullptr, nullptr, 0, 0, 1, 1, 0, 90), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDrawImageI(nullptr, nullptr, 0, 0), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipSetWorldTransform(nullptr, nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipCreatePen1(kBlack, 1, Gdiplus::UnitPixel, nullptr), Gdiplus::InvalidParameter);
  GpPen* pen = reinterpret_cast<GpPen*>(1);
  EXPECT_EQ(GdipCreatePen2(nullptr, 1, Gdiplus::UnitPixel, &pen), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen, nullptr);
  // Here the output pointer is good and only the unit is refused; the pens that succeed in these
  // tests use UnitPixel or UnitWorld.
  EXPECT_EQ(GdipCreatePen1(kBlack, 1, Gdiplus::UnitInch, &pen), Gdiplus::InvalidParameter);
  EXPECT_EQ(pen, nullptr);
  EXPECT_EQ(GdipDeletePen(nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipCreateLineBrushFromRect(nullptr, 0, 0, Gdiplus::LinearGradientModeVertical,
                                        Gdiplus::WrapModeTile, nullptr),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipSetLineBlend(nullptr, nullptr, nullptr, 0), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDeleteBrush(nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipCreateMatrix(nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipTranslateMatrix(nullptr, 1, 1, Gdiplus::MatrixOrderAppend),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipRotateMatrix(nullptr, 1, Gdiplus::MatrixOrderAppend), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDeleteMatrix(nullptr), Gdiplus::InvalidParameter);
  GpImage* image = reinterpret_cast<GpImage*>(1);
  EXPECT_EQ(GdipLoadImageFromFile(nullptr, &image), Gdiplus::InvalidParameter);
  EXPECT_EQ(image, nullptr);
  // Unlike the handles above, a size output is left alone on failure, so the 7 must survive both
  // calls.
  UINT width = 7;
  EXPECT_EQ(GdipGetImageWidth(nullptr, &width), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipGetImageHeight(nullptr, &width), Gdiplus::InvalidParameter);
  EXPECT_EQ(width, 7u);
  EXPECT_EQ(GdipImageRotateFlip(nullptr, Gdiplus::Rotate90FlipNone), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(nullptr), Gdiplus::InvalidParameter);
}

// Angles are in degrees from the positive x axis and grow clockwise, as y points down, so 270 is
// the top. A sweep of 90 from there inks the upper right quarter and -90 the upper left.
TEST(FlatApi, ArcsStartAtTheirAngleAndSweepClockwise) {
  struct Case {
    const char* name;
    float start;
    float sweep;
    double share;  // of the full ring
    bool right_inked;
    bool left_inked;
  };
  const Case cases[] = {
      {"FullCircle", 270, 360, 1, true, true},
      {"QuarterFromTopClockwise", 270, 90, 0.25, true, false},
      {"QuarterFromTopCounterClockwise", 270, -90, 0.25, false, true},
  };
  for (const Case& arc : cases) {
    SCOPED_TRACE(arc.name);
    TestDib dib(30, 30);
    FlatGraphics graphics(dib);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(kBlack, 2, Gdiplus::UnitPixel, &pen), Ok);
    ASSERT_EQ(GdipDrawArc(graphics.get(), pen, 5, 5, 20, 20, arc.start, arc.sweep), Ok);
    EXPECT_EQ(GdipDeletePen(pen), Ok);
    // The 20 by 20 box gives a radius of 10, and a pen 2 wide covers radii 9 to 11. The full ring
    // is pi * 40, about 125.7 pixels, a quarter is about 31.4, and the tolerance is about 2.5.
    double ring = std::numbers::pi * (11 * 11 - 9 * 9);
    EXPECT_NEAR(Coverage(dib.Pixels()), ring * arc.share, ring / 50);
    // On the ring at 45 degrees above the middle, on either side.
    EXPECT_EQ(dib.At(22, 8) == kBlack, arc.right_inked);
    // Both probes are 7 across and 7 up from (15, 15), about 9.9 away and so well inside the
    // stroke, where a pixel is solid black.
    EXPECT_EQ(dib.At(8, 8) == kBlack, arc.left_inked);
    EXPECT_EQ(dib.At(15, 15), 0u);
  }
}

// The blend remaps the distance down the rectangle: each position is a fraction of its height and
// each factor the share of the second colour there.
TEST(FlatApi, BlendedLineGradientPensAndBrushesFollowTheBlend) {
  const Gdiplus::GpRectF square(0, 0, 10, 50);
  GpLineGradient* brush = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRect(&square, 0xFFFF0000, 0xFF0000FF,
                                        Gdiplus::LinearGradientModeVertical, Gdiplus::WrapModeTile,
                                        &brush),
            Ok);
  const float factors[] = {0, 0.4f, 0.6f, 1};
  const float positions[] = {0, 0.2f, 0.8f, 1};
  ASSERT_EQ(GdipSetLineBlend(brush, factors, positions, 4), Ok);

  TestDib dib(10, 100);
  Gdiplus::Graphics graphics(dib.dc());
  ASSERT_EQ(graphics.FillRectangle(brush, 0, 0, 10, 100), Ok);
  // With a height of 50, row 10 is position 0.2 and factor 0.4: red 0.6 * 255 = 0x99, blue 0.4 *
  // 255 = 0x66.
  ExpectNear(dib.At(5, 0), 0xFFFF0000);
  // 0.4 of the way at a fifth, half way in the middle, flat between.
  ExpectNear(dib.At(5, 10), 0xFF990066, 4);
  ExpectNear(dib.At(5, 25), 0xFF800080, 4);
  // The middle of row 49 is position 0.99, where the factor is 0.6 + 0.4 * 0.19 / 0.2 = 0.98,
  // leaving red at 5 and blue at 250. The slope is steep here, hence the wider tolerance.
  ExpectNear(dib.At(5, 49), 0xFF0500FA, 8);
  // Tiled below the rectangle.
  ExpectNear(dib.At(5, 60), dib.At(5, 10), 1);

  // A pen made from it strokes with the gradient: red at the top, blue at the bottom.
  TestDib ring(50, 50);
  FlatGraphics ring_graphics(ring);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen2(brush, 4, Gdiplus::UnitWorld, &pen), Ok);
  // Deleted before the arc is drawn: the pen must not depend on the caller's brush staying alive.
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
  ASSERT_EQ(GdipDrawArc(ring_graphics.get(), pen, 5, 5, 40, 40, 270, 360), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  // The ring's top and bottom lie on rows 5 and 45, and the gradient still spans rows 0 to 50, so
  // the same rows of the filled DIB give the expected colours. The column is irrelevant to a
  // vertical gradient.
  ExpectNear(ring.At(25, 5), dib.At(5, 5), 1);
  ExpectNear(ring.At(25, 45), dib.At(5, 45), 1);
}

TEST(FlatApi, LineGradientsRefuseBadRectanglesWrapModesAndBlends) {
  GpLineGradient* brush = reinterpret_cast<GpLineGradient*>(1);
  const Gdiplus::GpRectF empty(0, 0, 0, 10);
  EXPECT_EQ(GdipCreateLineBrushFromRect(&empty, 0, 0, Gdiplus::LinearGradientModeVertical,
                                        Gdiplus::WrapModeTile, &brush),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(brush, nullptr);
  const Gdiplus::GpRectF square(0, 0, 10, 10);
  EXPECT_EQ(GdipCreateLineBrushFromRect(&square, 0, 0, Gdiplus::LinearGradientModeVertical,
                                        Gdiplus::WrapModeClamp, &brush),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(brush, nullptr);
  ASSERT_EQ(GdipCreateLineBrushFromRect(&square, 0, 0, Gdiplus::LinearGradientModeVertical,
                                        Gdiplus::WrapModeTile, &brush),
            Ok);
  const float factors[] = {0, 1};
  const float backwards[] = {1, 0};
  // Positions have to run from 0 up to 1: the first call runs down, and a count of 1 passes only
  // position 0. The brush remains valid after both refusals and still has to be deleted.
  EXPECT_EQ(GdipSetLineBlend(brush, factors, backwards, 2), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipSetLineBlend(brush, factors, factors, 1), Gdiplus::InvalidParameter);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
}

TEST(FlatApi, ImagesLoadTurnAndDrawUnderARotatedWorld) {
  TempDir dir;
  // Two pixels side by side: red on the left, green on the right.
  image_fixtures::PngSpec spec;
  spec.width = 2;
  // Four bytes per pixel in the order red, green, blue, alpha.
  spec.rows = {255, 0, 0, 255, 0, 255, 0, 255};
  std::wstring path = WritePng(dir, "pair.png", spec);

  GpImage* image = reinterpret_cast<GpImage*>(1);
  EXPECT_EQ(GdipLoadImageFromFile(WideFromNative(dir.Join("missing.png")).c_str(), &image),
            Gdiplus::FileNotFound);
  EXPECT_EQ(image, nullptr);
  ASSERT_EQ(GdipLoadImageFromFile(path.c_str(), &image), Ok);
  ASSERT_EQ(GdipImageRotateFlip(image, Gdiplus::Rotate90FlipNone), Ok);
  UINT width = 0;
  UINT height = 0;
  ASSERT_EQ(GdipGetImageWidth(image, &width), Ok);
  ASSERT_EQ(GdipGetImageHeight(image, &height), Ok);
  EXPECT_EQ(width, 1u);
  EXPECT_EQ(height, 2u);

  // Turned a quarter clockwise: red on top. A world turned another quarter about (5, 5) puts
  // what was drawn at (5, 3)..(6, 5) to the right of the centre, red furthest.
  TestDib dib(10, 10);
  FlatGraphics graphics(dib);
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
  // Append applies each step after the ones before it, so the order is move (5, 5) to the origin,
  // turn, move back. Corner (5, 3) goes to (0, -2), then (2, 0), then (7, 5).
  ASSERT_EQ(GdipTranslateMatrix(matrix, -5, -5, Gdiplus::MatrixOrderAppend), Ok);
  ASSERT_EQ(GdipRotateMatrix(matrix, 90, Gdiplus::MatrixOrderAppend), Ok);
  ASSERT_EQ(GdipTranslateMatrix(matrix, 5, 5, Gdiplus::MatrixOrderAppend), Ok);
  ASSERT_EQ(GdipSetWorldTransform(graphics.get(), matrix), Ok);
  // The graphics must hold its own copy of the transform, as the matrix is gone before the image
  // is drawn.
  EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
  ASSERT_EQ(GdipDrawImageI(graphics.get(), image, 5, 3), Ok);
  EXPECT_EQ(GdipDisposeImage(image), Ok);
  // Sampled between pixels, so only where each colour lands is compared.
  EXPECT_GT(CentreOf(dib, 16).x, CentreOf(dib, 8).x + 0.9);
  EXPECT_NEAR(CentreOf(dib, 16).y, CentreOf(dib, 8).y, 0.01);
  EXPECT_GT(CentreOf(dib, 8).x, 5.5);
  EXPECT_NEAR(CentreOf(dib, 8).y, 5.5, 0.6);
  // Two opaque pixels keep an area of 2 under a rotation, however their edges are spread.
  EXPECT_NEAR(Coverage(dib.Pixels()), 2, 0.05);
}

}  // namespace
