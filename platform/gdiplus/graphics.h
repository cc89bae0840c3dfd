#pragma once

// GDI+'s drawing surface, over a DC's selected 32-bit DIB section or over an image's active frame.
// Over a DC, world coordinates are the DC's logical ones: its window origin and clip are taken
// when the Graphics is made. A DC without such pixels gives a Graphics that answers Ok and draws
// nothing.
//
// How pixels are placed (PixelOffsetMode): by default a pixel's centre lies on its integer
// coordinate, so a filled rectangle at integer coordinates covers its pixels exactly when drawn
// without anti-aliasing and half covers its edge pixels with it, while a one-unit line on an
// integer coordinate is crisp; PixelOffsetModeHalf and HighQuality move everything by half a
// pixel, so that rectangles are crisp and lines straddle two pixels. Images and texture brushes
// place their pixels' centres the same way, so a 1:1 copy is exact in either mode.
//
// Without anti-aliasing, rectangles, one-pixel lines and wide straight lines along an axis are
// rasterised with GDI+'s exact integer rules as long as the world transform only moves: a
// one-pixel line covers both of its end pixels, DrawRectangle(x, y, w, h) with a one-pixel pen
// covers x..x + w and y..y + h, a wider pen is centred on the edges (a width-2 pen on x covers
// x - 1 and x) and a filled rectangle covers the pixels whose centres lie in it, left and top edges
// included. Everything else goes through Cairo, anti-aliased when the smoothing mode asks.
//
// A failing call answers its status and keeps it as the last status. Owned by its creator; UI
// thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/affine.h"
#include "platform/gdiplus/color.h"
#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace gdiplus_internal {
class DrawingTarget;
struct PixelRect;
}  // namespace gdiplus_internal

namespace Gdiplus {

class Brush;
class Font;
class GraphicsPath;
class Image;
class ImageAttributes;
class Matrix;
class Pen;
class StringFormat;

// Called by GDI+ during long draws to ask whether to stop; never called here.
using DrawImageAbort = BOOL (*)(void* data);

class Graphics {
 public:
  // Each answers a Graphics, failed or not; null only when no memory was left for the object.
  static Graphics* FromHDC(HDC hdc);
  static Graphics* FromImage(Image* image);
  explicit Graphics(HDC hdc);
  // Not for an image of an indexed format, as in GDI+.
  explicit Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // GDI+'s habit: answers the last failure and forgets it.
  Status GetLastStatus() const;

  Status SetSmoothingMode(SmoothingMode smoothing_mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_mode_; }
  Status SetInterpolationMode(InterpolationMode interpolation_mode);
  InterpolationMode GetInterpolationMode() const { return interpolation_mode_; }
  Status SetPixelOffsetMode(PixelOffsetMode pixel_offset_mode);
  PixelOffsetMode GetPixelOffsetMode() const { return pixel_offset_mode_; }
  Status SetCompositingMode(CompositingMode compositing_mode);
  CompositingMode GetCompositingMode() const { return compositing_mode_; }
  // Kept for the text: the anti-aliased hints draw glyphs with grey levels.
  Status SetTextRenderingHint(TextRenderingHint new_mode);
  TextRenderingHint GetTextRenderingHint() const { return text_rendering_hint_; }

  // A transform that cannot be inverted is refused.
  Status SetTransform(const Matrix* matrix);
  Status GetTransform(Matrix* matrix) const;
  Status ResetTransform();
  Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

  // Every pixel inside the clip becomes the colour, whatever the transform.
  Status Clear(const Color& color);

  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillEllipse(const Brush* brush, const RectF& rect);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillEllipse(const Brush* brush, const Rect& rect);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillPolygon(const Brush* brush,
                     const PointF* points,
                     INT count,
                     FillMode fill_mode = FillModeAlternate);
  Status FillPolygon(const Brush* brush,
                     const Point* points,
                     INT count,
                     FillMode fill_mode = FillModeAlternate);
  Status FillPath(const Brush* brush, const GraphicsPath* path);

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const Point& pt1, const Point& pt2);
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawLines(const Pen* pen, const Point* points, INT count);
  Status DrawRectangle(const Pen* pen, const RectF& rect);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const Rect& rect);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawEllipse(const Pen* pen, const RectF& rect);
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawEllipse(const Pen* pen, const Rect& rect);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawBezier(const Pen* pen,
                    REAL x1,
                    REAL y1,
                    REAL x2,
                    REAL y2,
                    REAL x3,
                    REAL y3,
                    REAL x4,
                    REAL y4);
  Status DrawBezier(const Pen* pen,
                    const PointF& pt1,
                    const PointF& pt2,
                    const PointF& pt3,
                    const PointF& pt4);
  Status DrawBezier(const Pen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
  Status DrawBezier(const Pen* pen,
                    const Point& pt1,
                    const Point& pt2,
                    const Point& pt3,
                    const Point& pt4);
  Status DrawArc(const Pen* pen, const RectF& rect, REAL start_angle, REAL sweep_angle);
  Status DrawArc(const Pen* pen,
                 REAL x,
                 REAL y,
                 REAL width,
                 REAL height,
                 REAL start_angle,
                 REAL sweep_angle);
  Status DrawArc(const Pen* pen, const Rect& rect, REAL start_angle, REAL sweep_angle);
  Status
  DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL start_angle, REAL sweep_angle);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  // At the image's own size in pixels.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, const Rect& rect);
  Status DrawImage(Image* image, const RectF& rect);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  // The source rectangle of the image into the destination. Only UnitPixel. The part of the
  // source outside the image is left out, with its share of the destination; sampling reads the
  // image's pixels around the source (its edges repeat outward), as the interpolation mode says.
  Status DrawImage(Image* image,
                   const Rect& dest_rect,
                   INT src_x,
                   INT src_y,
                   INT src_width,
                   INT src_height,
                   Unit src_unit,
                   const ImageAttributes* image_attributes = nullptr,
                   DrawImageAbort callback = nullptr,
                   void* callback_data = nullptr);
  Status DrawImage(Image* image,
                   const RectF& dest_rect,
                   REAL src_x,
                   REAL src_y,
                   REAL src_width,
                   REAL src_height,
                   Unit src_unit,
                   const ImageAttributes* image_attributes = nullptr,
                   DrawImageAbort callback = nullptr,
                   void* callback_data = nullptr);

  // The text side, laid out by the text engine (graphics_text.cc).
  Status DrawString(const WCHAR* string,
                    INT length,
                    const Font* font,
                    const RectF& layout_rect,
                    const StringFormat* string_format,
                    const Brush* brush);
  Status MeasureString(const WCHAR* string,
                       INT length,
                       const Font* font,
                       const RectF& layout_rect,
                       const StringFormat* string_format,
                       RectF* bounding_box,
                       INT* codepoints_fitted = nullptr,
                       INT* lines_filled = nullptr) const;

 private:
  Status SetStatus(Status status) const;
  bool CanDraw() const;
  bool AntiAliased() const;
  bool TextAntiAliased() const;
  // World coordinates to device pixels.
  gdiplus_internal::Affine WorldToDevice() const;
  Status ReplaceTransform(const gdiplus_internal::Affine& transform);

  // A context in world coordinates with the brush as its source, handed to draw; nothing is
  // drawn (and Ok answered) when the target has no pixels.
  Status PaintWith(const Brush* brush, const std::function<Status(cairo_t*)>& draw) const;
  // Takes the pattern.
  Status PaintWithPattern(cairo_pattern_t* pattern,
                          const std::function<Status(cairo_t*)>& draw) const;
  Status FillShape(const Brush* brush,
                   FillMode fill_mode,
                   const std::function<void(cairo_t*)>& add_shape) const;
  Status StrokeShape(const Pen* pen, const std::function<void(cairo_t*)>& add_shape) const;
  // Fills whole device pixels with the brush.
  Status FillPixels(
      const Brush* brush,
      const std::function<void(std::vector<gdiplus_internal::PixelRect>*)>& add) const;
  // True when the exact integer rules apply to what the pen draws.
  bool DrawsExactly(const Pen* pen) const;
  Status StrokeExactLine(const Pen* pen, const PointF* points, INT count) const;
  Status StrokeOnePixelLines(const Pen* pen, const PointF* points, INT count) const;
  // A wide straight line along an axis, with flat or square caps.
  Status StrokeAxisBand(const Pen* pen, const PointF& from, const PointF& to) const;
  Status DrawImageRect(Image* image,
                       const RectF& dest,
                       const RectF& source,
                       const ImageAttributes* attributes) const;

  std::unique_ptr<gdiplus_internal::DrawingTarget> target_;
  gdiplus_internal::Affine world_;
  SmoothingMode smoothing_mode_ = SmoothingModeDefault;
  InterpolationMode interpolation_mode_ = InterpolationModeBilinear;
  PixelOffsetMode pixel_offset_mode_ = PixelOffsetModeDefault;
  CompositingMode compositing_mode_ = CompositingModeSourceOver;
  TextRenderingHint text_rendering_hint_ = TextRenderingHintSystemDefault;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
