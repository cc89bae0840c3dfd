/*
 * Draws shapes, lines and images on a device context or an image frame through Cairo, keeping the
 * world transform, the drawing modes and the last failure between calls. Integer and
 * multi-argument overloads convert their input and pass it to one RectF or PointF version that
 * validates it. From there an antialiased, rotated or curved shape becomes a Cairo path, while
 * aliased upright rectangles and simple solid lines become lists of whole pixels. Both routes, and
 * images too, end in PaintWithPattern, which opens a context, sets the source under the world
 * matrix and then runs the drawing callback. Nothing can be drawn until a constructor has obtained
 * target_.
 */
#include "platform/gdiplus/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/gdiplus/argument_checks.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/cairo_mapping.h"
#include "platform/gdiplus/drawing_target.h"
#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/image_attributes.h"
#include "platform/gdiplus/image_frame.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/pixel_colors.h"
#include "platform/gdiplus/pixel_rasterizer.h"

namespace Gdiplus {
namespace {

using gdiplus_internal::Affine;
using gdiplus_internal::AllFinite;
using gdiplus_internal::ImageFrame;
using gdiplus_internal::PixelRect;
using gdiplus_internal::Then;

// REAL is a float, so integers beyond 16777216 in magnitude may be rounded here.
RectF RectFOf(const Rect& rect) {
  return RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y), static_cast<REAL>(rect.Width),
               static_cast<REAL>(rect.Height));
}

PointF PointFOf(const Point& point) {
  return PointF(static_cast<REAL>(point.X), static_cast<REAL>(point.Y));
}

bool IsFinite(const RectF& rect) {
  return AllFinite({rect.X, rect.Y, rect.Width, rect.Height});
}

// A count of zero or less passes as finite, so callers test the count themselves before relying on
// this.
bool IsFinite(const PointF* points, INT count) {
  for (INT at = 0; at < count; ++at) {
    if (!AllFinite({points[at].X, points[at].Y}))
      return false;
  }
  return true;
}

std::vector<PointF> PointFsOf(const Point* points, INT count) {
  std::vector<PointF> converted;
  for (INT at = 0; at < count; ++at)
    converted.push_back(PointFOf(points[at]));
  return converted;
}

// Running out of memory keeps its own status; every other Cairo error is reported as
// InvalidParameter.
Status StatusOfCairo(cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS)
    return Ok;
  return status == CAIRO_STATUS_NO_MEMORY ? OutOfMemory : InvalidParameter;
}

// The device-space box of a world rectangle under a map that keeps axes.
void DeviceBox(const Affine& device,
               const RectF& rect,
               double* left,
               double* top,
               double* right,
               double* bottom) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  device.Apply(rect.X, rect.Y, &x0, &y0);
  // The far corner is summed in double because a float sum can lose the size: 16777216 + 1 stays
  // 16777216 in float but gives 16777217 here. Two opposite corners are enough for a map that
  // keeps axes, and the min and max below put them back in order after a mirroring, a quarter turn
  // or a negative size.
  device.Apply(static_cast<double>(rect.X) + rect.Width, static_cast<double>(rect.Y) + rect.Height,
               &x1, &y1);
  *left = std::min(x0, x1);
  *right = std::max(x0, x1);
  *top = std::min(y0, y1);
  *bottom = std::max(y0, y1);
}

// Reads points[0] unconditionally, so at least one point is required; DrawLines lets through no
// fewer than two.
void AddPolyline(cairo_t* cr, const PointF* points, INT count) {
  cairo_move_to(cr, points[0].X, points[0].Y);
  for (INT at = 1; at < count; ++at)
    cairo_line_to(cr, points[at].X, points[at].Y);
}

// Cut to the clip's bounds first: Cairo's fixed-point coordinates hold only a few million
// pixels, and an empty rectangle must not turn into one drawn the other way.
void AddPixelRect(cairo_t* cr, const PixelRect& rect, const PixelRect& clip) {
  // A rectangle from -5000000 to 5000000 against a clip of 0 to 800 is reduced to 0 to 800, which
  // Cairo can represent. The visible pixels stay the same, since the clip would have hidden the
  // rest anyway.
  PixelRect cut{std::max(rect.left, clip.left), std::max(rect.top, clip.top),
                std::min(rect.right, clip.right), std::min(rect.bottom, clip.bottom)};
  if (cut.IsEmpty())
    return;
  cairo_rectangle(cr, static_cast<double>(cut.left), static_cast<double>(cut.top),
                  static_cast<double>(cut.right - cut.left),
                  static_cast<double>(cut.bottom - cut.top));
}

// These caps end in a straight edge across the line, so a line along an axis with either of them
// is still a plain rectangle.
bool IsExactCap(LineCap cap) {
  return cap == LineCapFlat || cap == LineCapSquare;
}

// Where a sample of an image comes from: its pixels, or a copy of the part around the source.
struct Sample {
  cairo_surface_t* surface = nullptr;  // a reference of its own
  // The image pixel that sits at (0, 0) of the surface. It stays zero when the surface is the
  // whole frame, and NewImagePattern subtracts it to turn image coordinates into surface
  // coordinates.
  int origin_x = 0;
  int origin_y = 0;
};

// Where the source rectangle of an image lands, cut to the image.
struct ImagePlacement {
  RectF dest;
  RectF source;
  // Destination units per source pixel. A negative destination size makes it negative, which
  // mirrors the image.
  double scale_x = 1;
  double scale_y = 1;
  // The part of the source inside the image, in its pixels.
  double visible_left = 0;
  double visible_top = 0;
  double visible_right = 0;
  double visible_bottom = 0;
  // The part of the destination that part fills.
  RectF shown;
};

// False when no part of the source lies inside the image.
bool PlaceImage(const RectF& dest,
                const RectF& source,
                const ImageFrame& frame,
                ImagePlacement* placement) {
  placement->dest = dest;
  placement->source = source;
  // Only the part of the source that overlaps the image is kept. A source of X -10 and width 20 on
  // an image 100 wide is visible from 0 to 10.
  placement->visible_left = std::max<double>(source.X, 0);
  placement->visible_top = std::max<double>(source.Y, 0);
  placement->visible_right =
      std::min<double>(static_cast<double>(source.X) + source.Width, frame.width());
  placement->visible_bottom =
      std::min<double>(static_cast<double>(source.Y) + source.Height, frame.height());
  // This return comes before the scales are set, so after a false result the placement is only
  // partly filled and must not be used.
  if (placement->visible_left >= placement->visible_right ||
      placement->visible_top >= placement->visible_bottom) {
    return false;
  }
  // Divides by the source size, which DrawImageRect has already required to be positive. The scale
  // comes from the full rectangles, not the visible part, so cutting the source does not stretch
  // what is left.
  placement->scale_x = dest.Width / static_cast<double>(source.Width);
  placement->scale_y = dest.Height / static_cast<double>(source.Height);
  // Continuing with source X -10, width 20 and a destination of X 100, width 40: the scale is 2,
  // so the visible part starts at 100 + (0 + 10) * 2 = 120 and is 10 * 2 = 20 wide.
  placement->shown = RectF(
      static_cast<REAL>(dest.X + (placement->visible_left - source.X) * placement->scale_x),
      static_cast<REAL>(dest.Y + (placement->visible_top - source.Y) * placement->scale_y),
      static_cast<REAL>((placement->visible_right - placement->visible_left) * placement->scale_x),
      static_cast<REAL>((placement->visible_bottom - placement->visible_top) * placement->scale_y));
  return true;
}

// The frame's pixels in [left, right) x [top, bottom), with the colour matrix when given.
bool CopyRegion(const ImageFrame& frame,
                int left,
                int top,
                int right,
                int bottom,
                const ColorMatrix* matrix,
                Sample* sample) {
  // The bounds must already lie inside the frame, since the copy loop does not check them;
  // SampleOf clamps them to the frame before calling.
  std::shared_ptr<ImageFrame> region = ImageFrame::Make(right - left, bottom - top);
  if (!region)
    return false;
  const uint8_t* from = frame.PixelsForReading();
  uint8_t* to = region->PixelsForWriting();
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = to + static_cast<size_t>(y - top) * region->RowBytes();
    // The source offset assumes four bytes a pixel and frame rows packed without padding. The
    // multiplication is done in size_t, so large frames do not overflow int.
    std::memcpy(row, from + (static_cast<size_t>(y) * frame.width() + left) * 4,
                region->RowBytes());
    // The matrix is applied to the copied row, so the image's own pixels keep their colours.
    if (matrix)
      gdiplus_internal::ApplyColorMatrix(*matrix, row, static_cast<size_t>(region->width()));
  }
  region->FinishWriting();
  // The sample takes a reference of its own because `region` is released when this function
  // returns.
  sample->surface = cairo_surface_reference(region->surface());
  sample->origin_x = left;
  sample->origin_y = top;
  return true;
}

// The frame itself, or a copy of the part around the source when its colours change or it is
// the very surface being drawn into. False when no memory is left for the copy.
bool SampleOf(const ImageFrame& frame,
              const ImagePlacement& placement,
              const ColorMatrix* matrix,
              bool drawn_into,
              Sample* sample) {
  // The common case shares the frame's surface without copying any pixels. Drawing a surface onto
  // itself needs a copy, or pixels already painted could be read back as source.
  if (!matrix && !drawn_into) {
    sample->surface = cairo_surface_reference(frame.surface());
    return true;
  }
  // Enough pixels around the source for any filter to read what it would read in the image.
  double shrink = std::max(1 / std::fabs(placement.scale_x), 1 / std::fabs(placement.scale_y));
  // The margin grows as the image is shrunk, because each destination pixel then draws on more
  // source pixels. At a scale of 0.1, shrink is 10 and the margin 12; at a scale of 2, shrink is
  // 0.5 and the margin 3. The cap of 64 limits it to 66, which also keeps the conversion to int in
  // range for tiny scales.
  int margin = 2 + static_cast<int>(std::ceil(std::min(64.0, shrink)));
  // Rounding outwards keeps partly visible pixels, and clamping to the frame keeps CopyRegion
  // within its pixels.
  int left = std::max(0, static_cast<int>(std::floor(placement.visible_left)) - margin);
  int top = std::max(0, static_cast<int>(std::floor(placement.visible_top)) - margin);
  int right =
      std::min(frame.width(), static_cast<int>(std::ceil(placement.visible_right)) + margin);
  int bottom =
      std::min(frame.height(), static_cast<int>(std::ceil(placement.visible_bottom)) + margin);
  return CopyRegion(frame, left, top, right, bottom, matrix, sample);
}

// The sample as a source in world coordinates. Its pixels' centres lie where the destination's
// do: `offset` past their integer coordinates.
cairo_pattern_t* NewImagePattern(const Sample& sample,
                                 const ImagePlacement& placement,
                                 double offset,
                                 cairo_filter_t filter) {
  // Takes over the sample's surface reference: the pattern holds one of its own, so the sample's
  // is dropped at once and sample.surface must not be used by the caller afterwards.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sample.surface);
  cairo_surface_destroy(sample.surface);
  // Filters that reach past the border repeat the edge pixels instead of blending in transparency,
  // which would leave faded edges.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, filter);
  cairo_matrix_t world_to_sample;
  // Cairo wants the map from world to sample, the inverse of the placement. With destination X
  // 100, source X 5, scale 2 and no offset or origin, the x shift is 5 - 100 / 2 = -45, so world x
  // 110 reads 110 / 2 - 45 = 10, five pixels into the source.
  cairo_matrix_init(
      &world_to_sample, 1 / placement.scale_x, 0, 0, 1 / placement.scale_y,
      placement.source.X - placement.dest.X / placement.scale_x + offset - sample.origin_x,
      placement.source.Y - placement.dest.Y / placement.scale_y + offset - sample.origin_y);
  cairo_pattern_set_matrix(pattern, &world_to_sample);
  return pattern;
}

}  // namespace

// Null comes back only when the allocation fails. A Graphics whose target could not be obtained is
// still returned, and its failure is read with GetLastStatus. The caller owns the object.
Graphics* Graphics::FromHDC(HDC hdc) {
  return new (std::nothrow) Graphics(hdc);
}

Graphics* Graphics::FromImage(Image* image) {
  return new (std::nothrow) Graphics(image);
}

Graphics::Graphics(HDC hdc) : target_(gdiplus_internal::DrawingTarget::ForDc(hdc)) {
  if (!target_)
    SetStatus(InvalidParameter);
}

Graphics::Graphics(Image* image) {
  // Indexed images are refused as targets, since their pixels are palette entries and cannot hold
  // arbitrary blended colours. This is tested before asking for a writable frame, so an unsuitable
  // image is left alone.
  if (!image || !image->ActiveFrame() || (image->GetPixelFormat() & PixelFormatIndexed)) {
    SetStatus(InvalidParameter);
    return;
  }
  std::shared_ptr<ImageFrame> frame = image->WritableActiveFrame();
  if (!frame) {
    SetStatus(OutOfMemory);
    return;
  }
  target_ = gdiplus_internal::DrawingTarget::ForFrame(std::move(frame));
}

Graphics::~Graphics() = default;

// Reading the status also clears it, so a second call in a row returns Ok. This happens even
// though the method is const.
Status Graphics::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

// A rejected value leaves the current mode in force, as in the other setters below. The range test
// relies on the enum values being in order.
Status Graphics::SetSmoothingMode(SmoothingMode smoothing_mode) {
  if (smoothing_mode < SmoothingModeDefault || smoothing_mode > SmoothingModeAntiAlias8x8)
    return SetStatus(InvalidParameter);
  smoothing_mode_ = smoothing_mode;
  return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode interpolation_mode) {
  if (interpolation_mode < InterpolationModeDefault ||
      interpolation_mode > InterpolationModeHighQualityBicubic) {
    return SetStatus(InvalidParameter);
  }
  interpolation_mode_ = interpolation_mode;
  return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode pixel_offset_mode) {
  if (pixel_offset_mode < PixelOffsetModeDefault || pixel_offset_mode > PixelOffsetModeHalf)
    return SetStatus(InvalidParameter);
  pixel_offset_mode_ = pixel_offset_mode;
  return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode compositing_mode) {
  if (compositing_mode != CompositingModeSourceOver &&
      compositing_mode != CompositingModeSourceCopy)
    return SetStatus(InvalidParameter);
  compositing_mode_ = compositing_mode;
  return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint new_mode) {
  if (new_mode < TextRenderingHintSystemDefault || new_mode > TextRenderingHintClearTypeGridFit)
    return SetStatus(InvalidParameter);
  text_rendering_hint_ = new_mode;
  return Ok;
}

// Replaces the world transform rather than combining with it, and fails if the matrix cannot be
// inverted.
Status Graphics::SetTransform(const Matrix* matrix) {
  if (!matrix)
    return SetStatus(InvalidParameter);
  return ReplaceTransform(matrix->affine());
}

// The transform is kept in double and narrowed to float here, so reading it and setting it again
// can lose precision.
Status Graphics::GetTransform(Matrix* matrix) const {
  if (!matrix)
    return SetStatus(InvalidParameter);
  return SetStatus(matrix->SetElements(static_cast<REAL>(world_.m11), static_cast<REAL>(world_.m12),
                                       static_cast<REAL>(world_.m21), static_cast<REAL>(world_.m22),
                                       static_cast<REAL>(world_.dx), static_cast<REAL>(world_.dy)));
}

Status Graphics::ResetTransform() {
  world_ = Affine{};
  return Ok;
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
  if (!matrix || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
    return SetStatus(InvalidParameter);
  // Prepending applies the new operation to points before the existing transform, appending
  // applies it after. With a world scale of 2, a translation by 10 moves the origin to 20 when
  // prepended and to 10 when appended.
  const Affine& operation = matrix->affine();
  return ReplaceTransform(order == MatrixOrderPrepend ? Then(operation, world_)
                                                      : Then(world_, operation));
}

// Builds the step as a Matrix so that MultiplyTransform does the order check and the invertibility
// check in one place.
Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  Matrix translation;
  Status status = translation.Translate(dx, dy);
  return status == Ok ? MultiplyTransform(&translation, order) : SetStatus(status);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  Matrix rotation;
  Status status = rotation.Rotate(angle);
  return status == Ok ? MultiplyTransform(&rotation, order) : SetStatus(status);
}

Status Graphics::Clear(const Color& color) {
  if (!CanDraw())
    return SetStatus(InvalidParameter);
  cairo_t* cr = target_->NewContext();
  // A target that gives no context has nothing to draw on at the moment, which counts as success,
  // as it does in PaintWithPattern.
  if (!cr)
    return Ok;
  // The source operator replaces pixels instead of blending, whatever the compositing mode, so
  // clearing with a transparent colour really makes them transparent. The world transform is not
  // applied either, since the paint has no shape.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, color.GetRed() / 255.0, color.GetGreen() / 255.0,
                        color.GetBlue() / 255.0, color.GetAlpha() / 255.0);
  cairo_paint(cr);
  Status status = StatusOfCairo(cairo_status(cr));
  cairo_destroy(cr);
  return SetStatus(status);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  if (!brush || !IsFinite(rect))
    return SetStatus(InvalidParameter);
  // An empty or negative rectangle draws nothing and succeeds, but a missing target is still
  // reported.
  if (rect.Width <= 0 || rect.Height <= 0)
    return CanDraw() ? Ok : SetStatus(InvalidParameter);
  Affine device = WorldToDevice();
  // Cairo's path is used when edges may be soft or slanted. An upright aliased rectangle goes on
  // to PixelsCoveredBy, so that its pixels are chosen there and not by Cairo's rasterizer.
  if (AntiAliased() || !device.IsAxisAligned()) {
    return FillShape(brush, FillModeAlternate, [&](cairo_t* cr) {
      cairo_rectangle(cr, rect.X, rect.Y, rect.Width, rect.Height);
    });
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  DeviceBox(device, rect, &left, &top, &right, &bottom);
  return FillPixels(brush, [&](std::vector<PixelRect>* pixels) {
    pixels->push_back(gdiplus_internal::PixelsCoveredBy(left, top, right, bottom));
  });
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillRectangle(brush, RectF(x, y, width, height));
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& rect) {
  return FillRectangle(brush, RectFOf(rect));
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillRectangle(brush, Rect(x, y, width, height));
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& rect) {
  GraphicsPath ellipse;
  // The path does the checking of the rectangle, so anything AddEllipse refuses is reported as
  // InvalidParameter.
  if (!brush || ellipse.AddEllipse(rect) != Ok)
    return SetStatus(InvalidParameter);
  return FillShape(brush, FillModeAlternate, [&](cairo_t* cr) { ellipse.AppendTo(cr); });
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillEllipse(brush, RectF(x, y, width, height));
}

Status Graphics::FillEllipse(const Brush* brush, const Rect& rect) {
  return FillEllipse(brush, RectFOf(rect));
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillEllipse(brush, Rect(x, y, width, height));
}

Status Graphics::FillPolygon(const Brush* brush,
                             const PointF* points,
                             INT count,
                             FillMode fill_mode) {
  GraphicsPath polygon;
  // The fill mode and the points are checked by the path itself. The conditions stop at the first
  // failure, before anything is drawn.
  if (!brush || polygon.SetFillMode(fill_mode) != Ok || polygon.AddPolygon(points, count) != Ok)
    return SetStatus(InvalidParameter);
  return FillShape(brush, fill_mode, [&](cairo_t* cr) { polygon.AppendTo(cr); });
}

Status Graphics::FillPolygon(const Brush* brush,
                             const Point* points,
                             INT count,
                             FillMode fill_mode) {
  // Checked here because the conversion below reads the points before the PointF overload could
  // reject them.
  if (!points || count < 3)
    return SetStatus(InvalidParameter);
  std::vector<PointF> converted = PointFsOf(points, count);
  return FillPolygon(brush, converted.data(), count, fill_mode);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!brush || !path)
    return SetStatus(InvalidParameter);
  return FillShape(brush, path->GetFillMode(), [&](cairo_t* cr) { path->AppendTo(cr); });
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  return DrawLine(pen, PointF(x1, y1), PointF(x2, y2));
}

Status Graphics::DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2) {
  const PointF ends[] = {pt1, pt2};
  return DrawLines(pen, ends, 2);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, Point(x1, y1), Point(x2, y2));
}

Status Graphics::DrawLine(const Pen* pen, const Point& pt1, const Point& pt2) {
  return DrawLine(pen, PointFOf(pt1), PointFOf(pt2));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  // The order matters: the pointer and the count are settled before IsFinite reads the points.
  if (!pen || !points || count < 2 || !IsFinite(points, count))
    return SetStatus(InvalidParameter);
  if (DrawsExactly(pen))
    return StrokeExactLine(pen, points, count);
  return StrokeShape(pen, [&](cairo_t* cr) { AddPolyline(cr, points, count); });
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (!points || count < 2)
    return SetStatus(InvalidParameter);
  std::vector<PointF> converted = PointFsOf(points, count);
  return DrawLines(pen, converted.data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect) {
  if (!pen || !IsFinite(rect))
    return SetStatus(InvalidParameter);
  // Unlike a fill, a width or height of zero goes on, because the outline of a flat rectangle can
  // still be visible. Only negative sizes draw nothing.
  if (rect.Width < 0 || rect.Height < 0)
    return CanDraw() ? Ok : SetStatus(InvalidParameter);
  // The exact outline has square corners, so it can stand in only for mitred joins, or for pens of
  // width 1 or less, where the shape of a join does not show.
  bool joins_square = pen->GetLineJoin() == LineJoinMiter ||
                      pen->GetLineJoin() == LineJoinMiterClipped || pen->GetWidth() <= 1;
  if (!DrawsExactly(pen) || !joins_square) {
    return StrokeShape(
        pen, [&](cairo_t* cr) { cairo_rectangle(cr, rect.X, rect.Y, rect.Width, rect.Height); });
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  // The corners are mapped to device space but the pen width is passed on unscaled. That is valid
  // because DrawsExactly admits only translations, under which a world unit is one pixel.
  DeviceBox(WorldToDevice(), rect, &left, &top, &right, &bottom);
  return FillPixels(pen->brush(), [&](std::vector<PixelRect>* pixels) {
    gdiplus_internal::AddRectangleOutline(left, top, right, bottom, pen->GetWidth(), pixels);
  });
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  return DrawRectangle(pen, RectF(x, y, width, height));
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect) {
  return DrawRectangle(pen, RectFOf(rect));
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawRectangle(pen, Rect(x, y, width, height));
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect) {
  GraphicsPath ellipse;
  // The ellipse goes through DrawPath, so it is always stroked by Cairo and never takes the
  // whole-pixel route. The same holds for curves and arcs.
  if (!pen || ellipse.AddEllipse(rect) != Ok)
    return SetStatus(InvalidParameter);
  return DrawPath(pen, &ellipse);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  return DrawEllipse(pen, RectF(x, y, width, height));
}

Status Graphics::DrawEllipse(const Pen* pen, const Rect& rect) {
  return DrawEllipse(pen, RectFOf(rect));
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawEllipse(pen, Rect(x, y, width, height));
}

Status Graphics::DrawBezier(const Pen* pen,
                            REAL x1,
                            REAL y1,
                            REAL x2,
                            REAL y2,
                            REAL x3,
                            REAL y3,
                            REAL x4,
                            REAL y4) {
  return DrawBezier(pen, PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status Graphics::DrawBezier(const Pen* pen,
                            const PointF& pt1,
                            const PointF& pt2,
                            const PointF& pt3,
                            const PointF& pt4) {
  GraphicsPath bezier;
  if (!pen || bezier.AddBezier(pt1, pt2, pt3, pt4) != Ok)
    return SetStatus(InvalidParameter);
  return DrawPath(pen, &bezier);
}

Status Graphics::DrawBezier(const Pen* pen,
                            INT x1,
                            INT y1,
                            INT x2,
                            INT y2,
                            INT x3,
                            INT y3,
                            INT x4,
                            INT y4) {
  return DrawBezier(pen, Point(x1, y1), Point(x2, y2), Point(x3, y3), Point(x4, y4));
}

Status Graphics::DrawBezier(const Pen* pen,
                            const Point& pt1,
                            const Point& pt2,
                            const Point& pt3,
                            const Point& pt4) {
  return DrawBezier(pen, PointFOf(pt1), PointFOf(pt2), PointFOf(pt3), PointFOf(pt4));
}

Status Graphics::DrawArc(const Pen* pen, const RectF& rect, REAL start_angle, REAL sweep_angle) {
  GraphicsPath arc;
  if (!pen || arc.AddArc(rect, start_angle, sweep_angle) != Ok)
    return SetStatus(InvalidParameter);
  return DrawPath(pen, &arc);
}

Status Graphics::DrawArc(const Pen* pen,
                         REAL x,
                         REAL y,
                         REAL width,
                         REAL height,
                         REAL start_angle,
                         REAL sweep_angle) {
  return DrawArc(pen, RectF(x, y, width, height), start_angle, sweep_angle);
}

Status Graphics::DrawArc(const Pen* pen, const Rect& rect, REAL start_angle, REAL sweep_angle) {
  return DrawArc(pen, RectFOf(rect), start_angle, sweep_angle);
}

Status Graphics::DrawArc(const Pen* pen,
                         INT x,
                         INT y,
                         INT width,
                         INT height,
                         REAL start_angle,
                         REAL sweep_angle) {
  return DrawArc(pen, Rect(x, y, width, height), start_angle, sweep_angle);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!pen || !path)
    return SetStatus(InvalidParameter);
  return StrokeShape(pen, [&](cairo_t* cr) { path->AppendTo(cr); });
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  std::shared_ptr<ImageFrame> frame = image ? image->ActiveFrame() : nullptr;
  if (!frame)
    return SetStatus(InvalidParameter);
  // One image pixel covers one world unit, and the source is the whole active frame, so the image
  // is drawn unscaled before the world transform.
  auto width = static_cast<REAL>(frame->width());
  auto height = static_cast<REAL>(frame->height());
  return DrawImageRect(image, RectF(x, y, width, height), RectF(0, 0, width, height), nullptr);
}

Status Graphics::DrawImage(Image* image, const Rect& rect) {
  return DrawImage(image, RectFOf(rect));
}

Status Graphics::DrawImage(Image* image, const RectF& rect) {
  std::shared_ptr<ImageFrame> frame = image ? image->ActiveFrame() : nullptr;
  if (!frame)
    return SetStatus(InvalidParameter);
  RectF whole(0, 0, static_cast<REAL>(frame->width()), static_cast<REAL>(frame->height()));
  return DrawImageRect(image, rect, whole, nullptr);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, Rect(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image,
                           const Rect& dest_rect,
                           INT src_x,
                           INT src_y,
                           INT src_width,
                           INT src_height,
                           Unit src_unit,
                           const ImageAttributes* image_attributes,
                           DrawImageAbort callback,
                           void* callback_data) {
  return DrawImage(image, RectFOf(dest_rect), static_cast<REAL>(src_x), static_cast<REAL>(src_y),
                   static_cast<REAL>(src_width), static_cast<REAL>(src_height), src_unit,
                   image_attributes, callback, callback_data);
}

Status Graphics::DrawImage(Image* image,
                           const RectF& dest_rect,
                           REAL src_x,
                           REAL src_y,
                           REAL src_width,
                           REAL src_height,
                           Unit src_unit,
                           const ImageAttributes* image_attributes,
                           DrawImageAbort,
                           void*) {
  // Only pixels are supported as the source unit. Other values within the known range give
  // NotImplemented, values outside it InvalidParameter, and this is decided before the image is
  // looked at.
  if (src_unit != UnitPixel)
    return SetStatus(src_unit >= UnitWorld && src_unit <= UnitMillimeter ? NotImplemented
                                                                         : InvalidParameter);
  return DrawImageRect(image, dest_rect, RectF(src_x, src_y, src_width, src_height),
                       image_attributes);
}

// Records only failures, so a later success does not hide an earlier error until GetLastStatus
// reads it; a later failure replaces it. Returning the status lets callers report and return in
// one statement.
Status Graphics::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

bool Graphics::CanDraw() const {
  return target_ != nullptr;
}

bool Graphics::AntiAliased() const {
  return smoothing_mode_ == SmoothingModeHighQuality || smoothing_mode_ == SmoothingModeAntiAlias ||
         smoothing_mode_ == SmoothingModeAntiAlias8x8;
}

// The remaining hints, including the system default, count as not antialiased.
bool Graphics::TextAntiAliased() const {
  return text_rendering_hint_ == TextRenderingHintAntiAliasGridFit ||
         text_rendering_hint_ == TextRenderingHintAntiAlias ||
         text_rendering_hint_ == TextRenderingHintClearTypeGridFit;
}

Affine Graphics::WorldToDevice() const {
  // The offset is added last, in device pixels, so the world scale does not magnify it. Without a
  // target the logical step is left out, which lets callers examine the transform before the
  // missing target is reported.
  double offset = gdiplus_internal::PixelOffset(pixel_offset_mode_);
  Affine logical = target_ ? target_->LogicalToDevice() : Affine{};
  return Then(Then(world_, logical), Affine::Translation(offset, offset));
}

Status Graphics::ReplaceTransform(const Affine& transform) {
  // Every change to world_ other than a reset passes through here, which keeps it invertible.
  // Cairo puts a context into an error state when given a matrix that is not.
  if (!transform.IsInvertible())
    return SetStatus(InvalidParameter);
  world_ = transform;
  return Ok;
}

Status Graphics::PaintWith(const Brush* brush, const std::function<Status(cairo_t*)>& draw) const {
  if (!brush)
    return SetStatus(InvalidParameter);
  // The brush gets the current modes because its pattern has to follow the same pixel offset and
  // interpolation as the drawing.
  gdiplus_internal::PatternOptions options;
  options.pixel_offset_mode = pixel_offset_mode_;
  options.interpolation_mode = interpolation_mode_;
  return PaintWithPattern(brush->NewPattern(options), draw);
}

// Takes ownership of the pattern and releases it on every way out, so callers must not touch it
// after the call.
Status Graphics::PaintWithPattern(cairo_pattern_t* pattern,
                                  const std::function<Status(cairo_t*)>& draw) const {
  // A failed pattern is still an object that must be released, whereas null has nothing to
  // release.
  if (!CanDraw() || !pattern || cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
    if (pattern)
      cairo_pattern_destroy(pattern);
    return SetStatus(InvalidParameter);
  }
  cairo_t* cr = target_->NewContext();
  if (!cr) {
    cairo_pattern_destroy(pattern);
    return Ok;
  }
  cairo_set_operator(cr, compositing_mode_ == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                        : CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, AntiAliased() ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_matrix_t world = gdiplus_internal::CairoMatrix(WorldToDevice());
  // Combines the map with the matrix the context already has instead of replacing it, so both
  // apply. It must come before cairo_set_source, which fixes the pattern to the matrix in force at
  // that moment.
  cairo_transform(cr, &world);
  // The pattern is tied to the world coordinates in force now, whatever draw does to the matrix.
  cairo_set_source(cr, pattern);
  // The context holds a reference of its own from here on, so the pattern lives until the context
  // is destroyed.
  cairo_pattern_destroy(pattern);
  Status status = draw(cr);
  // Cairo errors stay on the context once raised, so a single check after drawing catches a
  // failure in any earlier call. An error from draw itself takes precedence.
  if (status == Ok)
    status = StatusOfCairo(cairo_status(cr));
  cairo_destroy(cr);
  return SetStatus(status);
}

Status Graphics::FillShape(const Brush* brush,
                           FillMode fill_mode,
                           const std::function<void(cairo_t*)>& add_shape) const {
  return PaintWith(brush, [&](cairo_t* cr) {
    // The shape is added while the world matrix is in force, so callbacks give world coordinates.
    add_shape(cr);
    cairo_set_fill_rule(
        cr, fill_mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    return Ok;
  });
}

Status Graphics::StrokeShape(const Pen* pen, const std::function<void(cairo_t*)>& add_shape) const {
  if (!pen || !pen->brush())
    return SetStatus(InvalidParameter);
  return PaintWith(pen->brush(), [&](cairo_t* cr) {
    // Cairo stores path points already transformed but shapes the pen by the matrix in force when
    // stroking. Adding the shape first fixes its points before the stroke settings are made.
    add_shape(cr);
    pen->ConfigureStroke(cr);
    cairo_stroke(cr);
    return Ok;
  });
}

Status Graphics::FillPixels(const Brush* brush,
                            const std::function<void(std::vector<PixelRect>*)>& add) const {
  return PaintWith(brush, [&](cairo_t* cr) {
    std::vector<PixelRect> pixels;
    add(&pixels);
    // The rectangles are in device pixels, so the world matrix is swapped for the target's own.
    // The source keeps its world placement because it was set before the swap.
    cairo_set_matrix(cr, &target_->device_matrix());
    PixelRect clip = target_->ClipBounds();
    for (const PixelRect& rect : pixels)
      AddPixelRect(cr, rect, clip);
    // All rectangles are filled as one path. They run in the same direction, so under Cairo's
    // default winding rule a pixel covered twice is painted once, and a translucent pen does not
    // darken where segments meet.
    cairo_fill(cr);
    return Ok;
  });
}

// Whole-pixel drawing needs hard edges, a solid pen and a transform that only shifts, so that pen
// widths are already in pixels. The pen is dereferenced here, so callers check it for null first.
bool Graphics::DrawsExactly(const Pen* pen) const {
  return !AntiAliased() && WorldToDevice().IsTranslation() && pen->GetDashStyle() == DashStyleSolid;
}

Status Graphics::StrokeExactLine(const Pen* pen, const PointF* points, INT count) const {
  if (pen->GetWidth() <= 1)
    return StrokeOnePixelLines(pen, points, count);
  // A wide line is an exact rectangle only when it is a single horizontal or vertical segment with
  // matching flat or square caps. Slanted lines, longer polylines and other caps are left to
  // Cairo.
  bool along_an_axis = count == 2 && (points[0].X == points[1].X || points[0].Y == points[1].Y);
  if (!along_an_axis || pen->GetStartCap() != pen->GetEndCap() || !IsExactCap(pen->GetStartCap()))
    return StrokeShape(pen, [&](cairo_t* cr) { AddPolyline(cr, points, count); });
  return StrokeAxisBand(pen, points[0], points[1]);
}

Status Graphics::StrokeOnePixelLines(const Pen* pen, const PointF* points, INT count) const {
  Affine device = WorldToDevice();
  // The target can still be missing at this point, since that is reported only inside FillPixels;
  // the empty limits are then never used.
  PixelRect limits = CanDraw() ? target_->ClipBounds() : PixelRect{};
  return FillPixels(pen->brush(), [&](std::vector<PixelRect>* pixels) {
    // A polyline of n points gives n - 1 segments, each rasterized on its own. The end shared by
    // two neighbours may be listed twice, which the single fill in FillPixels absorbs.
    for (INT segment = 0; segment + 1 < count; ++segment) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      device.Apply(points[segment].X, points[segment].Y, &x0, &y0);
      device.Apply(points[segment + 1].X, points[segment + 1].Y, &x1, &y1);
      gdiplus_internal::AddOnePixelLine(x0, y0, x1, y1, limits, pixels);
    }
  });
}

Status Graphics::StrokeAxisBand(const Pen* pen, const PointF& from, const PointF& to) const {
  Affine device = WorldToDevice();
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  device.Apply(from.X, from.Y, &x0, &y0);
  device.Apply(to.X, to.Y, &x1, &y1);
  double half = pen->GetWidth() / 2.0;
  // A square cap lengthens the line by half the pen width at both ends; a flat one adds nothing.
  // Reading the start cap is enough because StrokeExactLine has required both to be equal.
  double cap = pen->GetStartCap() == LineCapSquare ? half : 0;
  bool horizontal = y0 == y1;
  // For a pen of width 3 from (10, 5) to (20, 5) in device space, half is 1.5: flat caps give 10
  // to 20 across and 3.5 to 6.5 down, square caps widen that to 8.5 to 21.5 across.
  double left = std::min(x0, x1) - (horizontal ? cap : half);
  double right = std::max(x0, x1) + (horizontal ? cap : half);
  double top = std::min(y0, y1) - (horizontal ? half : cap);
  double bottom = std::max(y0, y1) + (horizontal ? half : cap);
  return FillPixels(pen->brush(), [&](std::vector<PixelRect>* pixels) {
    pixels->push_back(gdiplus_internal::PixelsCoveredBy(left, top, right, bottom));
  });
}

Status Graphics::DrawImageRect(Image* image,
                               const RectF& dest,
                               const RectF& source,
                               const ImageAttributes* attributes) const {
  std::shared_ptr<ImageFrame> frame = image ? image->ActiveFrame() : nullptr;
  // The source must have a positive size because the scales divide by it. The destination may be
  // negative, which mirrors the image.
  if (!CanDraw() || !frame || !IsFinite(dest) || !IsFinite(source) || source.Width <= 0 ||
      source.Height <= 0) {
    return SetStatus(InvalidParameter);
  }
  ImagePlacement placement;
  // An empty destination, or a source wholly outside the image, draws nothing and succeeds. A zero
  // size must stop here because the pattern matrix divides by the scale.
  if (dest.Width == 0 || dest.Height == 0 || !PlaceImage(dest, source, *frame, &placement))
    return Ok;
  const ColorMatrix* matrix = attributes ? attributes->BitmapColorMatrix() : nullptr;
  Sample sample;
  // Comparing surfaces detects an image being drawn onto itself, in which case a copy is sampled.
  if (!SampleOf(*frame, placement, matrix, frame->surface() == target_->surface(), &sample))
    return SetStatus(OutOfMemory);
  double offset = gdiplus_internal::PixelOffset(pixel_offset_mode_);
  cairo_pattern_t* pattern = NewImagePattern(sample, placement, offset,
                                             gdiplus_internal::CairoFilter(interpolation_mode_));
  Affine device = WorldToDevice();
  return PaintWithPattern(pattern, [&](cairo_t* cr) {
    const RectF& shown = placement.shown;
    if (!device.IsAxisAligned()) {
      // Slanted edges of an image are smoothed whatever the smoothing mode, overriding what
      // PaintWithPattern has set on this context.
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
      cairo_rectangle(cr, shown.X, shown.Y, shown.Width, shown.Height);
      cairo_fill(cr);
      return Ok;
    }
    double left = 0, top = 0, right = 0, bottom = 0;
    DeviceBox(device, shown, &left, &top, &right, &bottom);
    // For upright images the filled area is whole device pixels, so the borders stay hard even
    // with antialiasing on. Switching the matrix does not move the image, whose pattern is already
    // tied to world coordinates.
    cairo_set_matrix(cr, &target_->device_matrix());
    AddPixelRect(cr, gdiplus_internal::PixelsCoveredBy(left, top, right, bottom),
                 target_->ClipBounds());
    cairo_fill(cr);
    return Ok;
  });
}

}  // namespace Gdiplus
