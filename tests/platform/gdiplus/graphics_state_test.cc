/*
 * Drives a Graphics made on a small in-memory bitmap through its setters, transform calls and
 * drawing calls, and checks the returned status as well as the state or pixels left behind. The
 * usual pattern is to put a known good state in place, make calls that must be refused, then read
 * the state back to show that the refusals changed nothing. A failure is also stored in the
 * object, and GetLastStatus hands it out once before going back to Ok, so the order of those reads
 * matters. One test covers objects whose construction failed, which must go on refusing work.
 */
#include "platform/gdiplus/graphics.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/solid_brush.h"
#include "tests/platform/gdi/test_dib.h"
#include "tests/platform/gdiplus/drawing_checks.h"
#include "tests/platform/gdiplus/image_fixtures.h"

namespace {

using drawing_checks::Canvas;
using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::RectF;

TEST(GraphicsState, ModesAreKeptAndUnknownValuesRefused) {
  TestDib dib(2, 2);
  Graphics graphics(dib.dc());
  // These reads come before any setter, so they pin the starting values.
  EXPECT_EQ(graphics.GetSmoothingMode(), Gdiplus::SmoothingModeDefault);
  EXPECT_EQ(graphics.GetInterpolationMode(), Gdiplus::InterpolationModeBilinear);
  EXPECT_EQ(graphics.GetPixelOffsetMode(), Gdiplus::PixelOffsetModeDefault);
  EXPECT_EQ(graphics.GetCompositingMode(), Gdiplus::CompositingModeSourceOver);
  EXPECT_EQ(graphics.GetTextRenderingHint(), Gdiplus::TextRenderingHintSystemDefault);

  // Each mode moves to a value other than its default, so the reads at the end can tell a kept
  // setting from one that was dropped or reset.
  EXPECT_EQ(graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias8x8), Gdiplus::Ok);
  EXPECT_EQ(graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic),
            Gdiplus::Ok);
  EXPECT_EQ(graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf), Gdiplus::Ok);
  EXPECT_EQ(graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy), Gdiplus::Ok);
  EXPECT_EQ(graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias), Gdiplus::Ok);

  EXPECT_EQ(graphics.SetSmoothingMode(Gdiplus::SmoothingModeInvalid), Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.SetInterpolationMode(Gdiplus::InterpolationModeInvalid),
            Gdiplus::InvalidParameter);
  // PixelOffsetModeHalf is 4, so 5 is the first number past the enum. The 2 and the 6 below are
  // likewise one past the last compositing mode and text hint.
  EXPECT_EQ(graphics.SetPixelOffsetMode(static_cast<Gdiplus::PixelOffsetMode>(5)),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.SetCompositingMode(static_cast<Gdiplus::CompositingMode>(2)),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(6)),
            Gdiplus::InvalidParameter);
  // These must match the accepted values above: a refused setter may not store its argument or
  // fall back to the default.
  EXPECT_EQ(graphics.GetSmoothingMode(), Gdiplus::SmoothingModeAntiAlias8x8);
  EXPECT_EQ(graphics.GetInterpolationMode(), Gdiplus::InterpolationModeHighQualityBicubic);
  EXPECT_EQ(graphics.GetPixelOffsetMode(), Gdiplus::PixelOffsetModeHalf);
  EXPECT_EQ(graphics.GetCompositingMode(), Gdiplus::CompositingModeSourceCopy);
  EXPECT_EQ(graphics.GetTextRenderingHint(), Gdiplus::TextRenderingHintAntiAlias);
  // The successful getters in between have not wiped the stored failure. The first read returns it
  // and resets it, which is why the second read gives Ok.
  EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
}

TEST(GraphicsState, TheWorldTransformComposesAndRefusesWhatCannotBeInverted) {
  TestDib dib(2, 2);
  Graphics graphics(dib.dc());
  // Without an order argument a transform is prepended, so the later rotation acts on points
  // before this translation. Were it appended, (1, 0) would go to (4, 0), then (0, 4), and end at
  // (0, 8) instead of (6, 2).
  graphics.TranslateTransform(3, 0);
  graphics.RotateTransform(90);
  Gdiplus::Matrix scale(2, 0, 0, 2, 0, 0);
  graphics.MultiplyTransform(&scale, Gdiplus::MatrixOrderAppend);
  Gdiplus::Matrix world;
  ASSERT_EQ(graphics.GetTransform(&world), Gdiplus::Ok);
  // (1, 0) turns to (0, 1), moves to (3, 1), then doubles.
  PointF point(1, 0);
  world.TransformPoints(&point);
  EXPECT_NEAR(point.X, 6, 1e-5);
  EXPECT_NEAR(point.Y, 2, 1e-5);

  // The determinant is 1 * 1 - 1 * 1 = 0, so there is no way back from device to world
  // coordinates.
  Gdiplus::Matrix singular(1, 1, 1, 1, 0, 0);
  EXPECT_EQ(graphics.SetTransform(&singular), Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.MultiplyTransform(&singular), Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.SetTransform(nullptr), Gdiplus::InvalidParameter);
  // The matrix itself is fine here. Only the order is wrong, as prepend is 0 and append is 1.
  EXPECT_EQ(graphics.MultiplyTransform(&scale, static_cast<Gdiplus::MatrixOrder>(3)),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.TranslateTransform(std::numeric_limits<float>::infinity(), 0),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.GetTransform(nullptr), Gdiplus::InvalidParameter);
  // Sending the same point through the transform again shows that it survived the refused calls
  // above.
  Gdiplus::Matrix unchanged;
  graphics.GetTransform(&unchanged);
  PointF again(1, 0);
  unchanged.TransformPoints(&again);
  EXPECT_NEAR(again.X, 6, 1e-5);

  ASSERT_EQ(graphics.SetTransform(&scale), Gdiplus::Ok);
  ASSERT_EQ(graphics.ResetTransform(), Gdiplus::Ok);
  graphics.GetTransform(&unchanged);
  EXPECT_TRUE(unchanged.IsIdentity());
}

TEST(GraphicsState, BadDrawingArgumentsFailAndDrawNothing) {
  TestDib dib(4, 4);
  Graphics graphics(dib.dc());
  Gdiplus::SolidBrush brush(0xFF000000);
  Gdiplus::Pen pen(0xFF000000);
  Gdiplus::GraphicsPath path;
  // The path is valid, so a refusal that involves it can only come from the null brush or pen
  // beside it.
  path.AddRectangle(RectF(0, 0, 4, 4));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The array holds three points, but some calls pass a smaller count: two are too few for a
  // polygon and one is too few for a polyline.
  const PointF points[] = {{0, 0}, {3, 3}, {0, 3}};
  // Braced initialisers are evaluated from left to right, so the index printed on a failure counts
  // the calls from zero in the order written.
  const Gdiplus::Status statuses[] = {
      graphics.FillRectangle(nullptr, 0, 0, 2, 2),
      graphics.FillRectangle(&brush, RectF(0, 0, nan, 2)),
      graphics.FillEllipse(nullptr, 0, 0, 2, 2),
      graphics.FillEllipse(&brush, RectF(nan, 0, 2, 2)),
      graphics.FillPolygon(&brush, points, 2),
      graphics.FillPolygon(&brush, points, 3, static_cast<Gdiplus::FillMode>(2)),
      graphics.FillPolygon(&brush, static_cast<const PointF*>(nullptr), 3),
      graphics.FillPath(&brush, nullptr),
      graphics.FillPath(nullptr, &path),
      graphics.DrawLine(nullptr, 0, 0, 1, 1),
      graphics.DrawLine(&pen, 0.0f, 0.0f, nan, 1.0f),
      graphics.DrawLines(&pen, points, 1),
      graphics.DrawRectangle(nullptr, 0, 0, 1, 1),
      graphics.DrawRectangle(&pen, RectF(0, 0, 1, nan)),
      graphics.DrawEllipse(nullptr, 0, 0, 1, 1),
      graphics.DrawBezier(&pen, 0.0f, 0.0f, 1.0f, 1.0f, nan, 2.0f, 3.0f, 3.0f),
      graphics.DrawArc(&pen, 0, 0, 0, 4, 0.0f, 90.0f),
      graphics.DrawPath(nullptr, &path),
      graphics.DrawPath(&pen, nullptr),
  };
  for (size_t at = 0; at < std::size(statuses); ++at)
    EXPECT_EQ(statuses[at], Gdiplus::InvalidParameter) << "call " << at;
  // A negative size is not an error: the call succeeds and paints nothing, unlike the NaN sizes
  // above.
  EXPECT_EQ(graphics.FillRectangle(&brush, 1, 1, -2, 2), Gdiplus::Ok);
  EXPECT_EQ(graphics.DrawRectangle(&pen, 1, 1, 2, -1), Gdiplus::Ok);
  // One comparison at the end is enough, since nothing clears the bitmap between calls and a stray
  // pixel from an earlier one would still be there.
  EXPECT_EQ(dib.Pixels(), Canvas(4, 4, 0, {}));
}

TEST(GraphicsState, AGraphicsThatCouldNotBeMadeRefusesEveryCall) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The variable keeps its value after the delete, which gives a handle that is not null but no
  // longer names a device context.
  DeleteDC(dc);
  image_fixtures::GifFrameSpec frame;
  frame.indices = {0};
  // A GIF of one pixel with a one-colour palette decodes to an indexed bitmap, which can be drawn
  // from but cannot be the target of a Graphics.
  image_fixtures::Bytes gif = image_fixtures::EncodeGif({1, 1, {{1, 2, 3}}, {frame}});
  std::unique_ptr<Gdiplus::Bitmap> indexed(Gdiplus::Bitmap::FromMemory(gif.data(), gif.size()));
  // A width of zero makes the constructor fail, leaving a Bitmap object without a usable image.
  Gdiplus::Bitmap failed(0, 1);
  std::unique_ptr<Graphics> graphics_of[] = {
      std::unique_ptr<Graphics>(Graphics::FromHDC(dc)),
      std::unique_ptr<Graphics>(Graphics::FromHDC(nullptr)),
      std::unique_ptr<Graphics>(Graphics::FromImage(nullptr)),
      std::unique_ptr<Graphics>(Graphics::FromImage(indexed.get())),
      std::unique_ptr<Graphics>(Graphics::FromImage(&failed)),
  };
  Gdiplus::SolidBrush brush(0xFF000000);
  Gdiplus::Pen pen(0xFF000000);
  for (const std::unique_ptr<Graphics>& graphics : graphics_of) {
    // The factories return an object even on failure, so callers have to look at the status and
    // not at the pointer.
    ASSERT_NE(graphics, nullptr);
    // Reading the status does not bring the object back to life: the calls that follow still fail.
    EXPECT_EQ(graphics->GetLastStatus(), Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics->FillRectangle(&brush, 0, 0, 1, 1), Gdiplus::InvalidParameter);
    // An empty rectangle must fail too, so the state of the Graphics is checked before any
    // shortcut for shapes that paint nothing.
    EXPECT_EQ(graphics->FillRectangle(&brush, 0, 0, 0, 1), Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics->DrawLine(&pen, 0, 0, 1, 1), Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics->DrawRectangle(&pen, 0, 0, 1, 1), Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics->Clear(0xFF000000), Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics->DrawImage(indexed.get(), 0, 0), Gdiplus::InvalidParameter);
  }
}

TEST(GraphicsState, TextCallsCheckTheirArguments) {
  TestDib dib(2, 2);
  Graphics graphics(dib.dc());
  Gdiplus::SolidBrush brush(0xFF000000);
  Gdiplus::RectF box;
  Gdiplus::RectF layout(0, 0, 10, 10);
  // The text, layout and brush are usable, which leaves the null font as the reason for the
  // refusal. The measuring call below works the same way.
  EXPECT_EQ(graphics.DrawString(L"a", 1, nullptr, layout, nullptr, &brush),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(graphics.MeasureString(L"a", 1, nullptr, layout, nullptr, &box),
            Gdiplus::InvalidParameter);
  Gdiplus::GraphicsPath path;
  EXPECT_EQ(path.AddString(L"a", 1, nullptr, 0, 12, layout, nullptr), Gdiplus::InvalidParameter);
  // A refused AddString must leave the path empty, with no partial outline in it.
  EXPECT_EQ(path.GetPointCount(), 0);
}

}  // namespace
