/*
 * Paints a progress value as an arc through the flat GDI+ API, on top of what the base progress
 * paints. PaintStateImages loads a dropped indicator again if needed, then PaintCircle measures
 * once and hands the same Geometry to the arcs and the indicator, so that both agree on centre and
 * sweep. The indicator is turned when it is loaded to suit the current direction, and SetClockwise
 * keeps it in step. Attribute changes only store values and invalidate; geometry is worked out
 * anew at each paint.
 */
#include "ui/controls/circle_progress.h"

#include <algorithm>

#include "platform/gdiplus/flat_api.h"
#include "platform/win32/file_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/attribute_reader.h"
#include "ui/render/render_context.h"

namespace ui {

using namespace Gdiplus::DllExports;

namespace {

// GDI+ measures angles clockwise from the positive x axis, so 270 degrees is the top of the
// circle.
constexpr Gdiplus::REAL kTop = 270;

// Drops spaces and every control character below them; a text of blanks alone becomes empty.
std::wstring WithoutLeadingBlanks(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size() && text[start] <= L' ')
    ++start;
  return text.substr(start);
}

// A failed query counts as width 0, so the callers need no error path.
UINT ImageWidth(Gdiplus::GpImage* image) {
  UINT width = 0;
  return GdipGetImageWidth(image, &width) == Gdiplus::Ok ? width : 0;
}

UINT ImageHeight(Gdiplus::GpImage* image) {
  UINT height = 0;
  return GdipGetImageHeight(image, &height) == Gdiplus::Ok ? height : 0;
}

}  // namespace

// Where the circle goes, in the render context's coordinates.
struct CircleProgress::Geometry {
  int centre_x;
  int centre_y;
  // The shorter side of the control, so the circle fits a box that is not square.
  int diameter;
  // The rectangle that the pen's centre line follows, already inset from the circle's outer edge.
  Gdiplus::RectF arc;
  // In degrees from the top; negative when the arc runs counterclockwise.
  Gdiplus::REAL sweep;
};

// The image was made by the flat API, so it is released through it and not with delete.
void CircleProgress::ImageDeleter::operator()(Gdiplus::Image* image) const {
  GdipDisposeImage(image);
}

CircleProgress::CircleProgress() = default;

CircleProgress::~CircleProgress() = default;

void CircleProgress::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"circular") {
    circular_ = ReadAttributeBool(value);
    PlaceHolder::Invalidate();
  } else if (name == L"circlewidth") {
    circle_width_ = ReadAttributeInt(value);
    PlaceHolder::Invalidate();
  } else if (name == L"indicator") {
    SetIndicator(value);
  } else if (name == L"clockwise") {
    SetClockwise(ReadAttributeBool(value));
  } else if (name == L"bgcolor") {
    SetColourWord(background_argb_, value);
  } else if (name == L"fgcolor") {
    SetColourWord(foreground_argb_, value);
  } else if (name == L"gradientcolor") {
    SetColourWord(gradient_argb_, value);
  } else {
    Progress::SetAttribute(name, value);
  }
}

void CircleProgress::ClearImageCache() {
  Progress::ClearImageCache();
  // Only an image that was loaded is marked for reloading; a name whose file could not be read is
  // not tried again at every paint.
  indicator_reload_ = indicator_image_ != nullptr;
  indicator_image_.reset();
}

void CircleProgress::SetIndicator(const std::wstring& name) {
  if (name == indicator_name_)
    return;
  indicator_name_ = name;
  // The old image goes before the load, so a name that cannot be loaded leaves no indicator.
  indicator_image_.reset();
  indicator_reload_ = false;
  LoadIndicator();
}

void CircleProgress::SetClockwise(bool clockwise) {
  if (clockwise == clockwise_)
    return;
  clockwise_ = clockwise;
  // The indicator was turned for the other direction.
  if (indicator_image_)
    GdipImageRotateFlip(indicator_image_.get(), Gdiplus::Rotate180FlipNone);
}

void CircleProgress::LoadIndicator() {
  if (indicator_name_.empty())
    return;
  std::wstring path = indicator_name_;
  // The name is tried as a path first, and is looked up among the resources only when no such file
  // exists.
  if (!PathFileExistsW(path.c_str()))
    path = ResolveImagePath(indicator_name_, false);
  if (path.empty() || !PathFileExistsW(path.c_str()))
    return;
  // Read from the file itself, never from the resource zip.
  Gdiplus::GpImage* loaded = nullptr;
  if (GdipLoadImageFromFile(path.c_str(), &loaded) != Gdiplus::Ok)
    return;
  indicator_image_.reset(loaded);
  GdipImageRotateFlip(loaded, clockwise_ ? Gdiplus::Rotate90FlipNone : Gdiplus::Rotate270FlipNone);
  PlaceHolder::Invalidate();
}

void CircleProgress::SetColourWord(DWORD& argb, const std::wstring& value) {
  std::wstring name = WithoutLeadingBlanks(value);
  // An empty word means 0, which for the gradient colour switches the gradient off.
  argb = name.empty() ? 0 : GlobalManager::GetTextColor(name);
  PlaceHolder::Invalidate();
}

void CircleProgress::PaintStateImages(IRenderContext* context) {
  Progress::PaintStateImages(context);
  if (!circular_)
    return;
  if (indicator_reload_) {
    // Cleared before the attempt, so a file that has vanished costs one try and not one per paint.
    indicator_reload_ = false;
    LoadIndicator();
  }
  PaintCircle(context);
}

void CircleProgress::PaintCircle(IRenderContext* context) {
  HDC dc = context->GetDC();
  Gdiplus::GpGraphics* graphics = nullptr;
  if (!dc || GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok)
    return;
  GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
  Geometry geometry = Measure();
  PaintArcs(graphics, geometry);
  // Comes last because it leaves a rotated world transform on the graphics object, which would
  // turn the arcs as well.
  PaintIndicator(graphics, geometry);
  GdipDeleteGraphics(graphics);
}

CircleProgress::Geometry CircleProgress::Measure() const {
  RECT position = GetPos(true);
  int width = position.right - position.left;
  int height = position.bottom - position.top;
  Geometry geometry{};
  geometry.centre_x = position.left + width / 2;
  geometry.centre_y = position.top + height / 2;
  geometry.diameter = std::min(width, height);
  int inset_x = circle_width_;
  int inset_y = circle_width_;
  // With an indicator its size replaces the circle width as the inset, so that the image, centred
  // on the arc, stays inside the control.
  if (indicator_image_) {
    inset_x = static_cast<int>(ImageWidth(indicator_image_.get()));
    inset_y = static_cast<int>(ImageHeight(indicator_image_.get()));
  }
  int half = geometry.diameter / 2;
  // In floating point: a skin's circle width may be any int.
  double left = geometry.centre_x - half + inset_x / 2 + 1;
  double top = geometry.centre_y - half + inset_y / 2 + 1;
  geometry.arc = Gdiplus::RectF(static_cast<Gdiplus::REAL>(left), static_cast<Gdiplus::REAL>(top),
                                static_cast<Gdiplus::REAL>(geometry.diameter - 2.0 - inset_x),
                                static_cast<Gdiplus::REAL>(geometry.diameter - 2.0 - inset_y));
  // The range was made non-empty by the progress painting.
  geometry.sweep = static_cast<Gdiplus::REAL>(Fraction() * (clockwise_ ? 360 : -360));
  return geometry;
}

void CircleProgress::PaintArcs(Gdiplus::Graphics* graphics, const Geometry& geometry) {
  const Gdiplus::RectF& arc = geometry.arc;
  auto width = static_cast<Gdiplus::REAL>(circle_width_);
  Gdiplus::GpPen* background = nullptr;
  if (GdipCreatePen1(background_argb_, width, Gdiplus::UnitWorld, &background) == Gdiplus::Ok) {
    GdipDrawArc(graphics, background, arc.X, arc.Y, arc.Width, arc.Height, kTop, 360);
    GdipDeletePen(background);
  }
  // Null when the pen or its brush could not be made; the background circle then stands alone.
  Gdiplus::GpPen* value = NewValuePen(geometry);
  if (!value)
    return;
  GdipDrawArc(graphics, value, arc.X, arc.Y, arc.Width, arc.Height, kTop, geometry.sweep);
  GdipDeletePen(value);
}

// The caller owns the pen and must delete it.
Gdiplus::Pen* CircleProgress::NewValuePen(const Geometry& geometry) const {
  auto width = static_cast<Gdiplus::REAL>(circle_width_);
  Gdiplus::GpPen* pen = nullptr;
  if (gradient_argb_ == 0) {
    GdipCreatePen1(foreground_argb_, width, Gdiplus::UnitWorld, &pen);
    return pen;
  }
  int half = geometry.diameter / 2;
  // The gradient spans the whole circle and not just the arc, so a point keeps its colour while
  // the value grows.
  const Gdiplus::GpRectF square(static_cast<Gdiplus::REAL>(geometry.centre_x - half),
                                static_cast<Gdiplus::REAL>(geometry.centre_y - half),
                                static_cast<Gdiplus::REAL>(geometry.diameter),
                                static_cast<Gdiplus::REAL>(geometry.diameter));
  Gdiplus::GpLineGradient* brush = nullptr;
  if (GdipCreateLineBrushFromRect(&square, foreground_argb_, gradient_argb_,
                                  Gdiplus::LinearGradientModeVertical, Gdiplus::WrapModeTile,
                                  &brush) != Gdiplus::Ok)
    return nullptr;
  // The blend is 40% of the way to the gradient colour at a fifth of the height and 60% at four
  // fifths, so it changes fastest near the top and bottom.
  const Gdiplus::REAL factors[] = {0, 0.4f, 0.6f, 1};
  const Gdiplus::REAL positions[] = {0, 0.2f, 0.8f, 1};
  GdipSetLineBlend(brush, factors, positions, 4);
  GdipCreatePen2(brush, width, Gdiplus::UnitWorld, &pen);
  // The pen keeps what it needs of the brush, which can go before the pen is used.
  GdipDeleteBrush(brush);
  return pen;
}

void CircleProgress::PaintIndicator(Gdiplus::Graphics* graphics, const Geometry& geometry) {
  if (!indicator_image_)
    return;
  auto centre_x = static_cast<Gdiplus::REAL>(geometry.centre_x);
  auto centre_y = static_cast<Gdiplus::REAL>(geometry.centre_y);
  Gdiplus::GpMatrix* matrix = nullptr;
  if (GdipCreateMatrix(&matrix) != Gdiplus::Ok)
    return;
  // Turns about the circle's centre: the centre moves to the origin, the rotation is applied, and
  // the centre moves back. Append order makes the three steps take effect in the order written.
  GdipTranslateMatrix(matrix, -centre_x, -centre_y, Gdiplus::MatrixOrderAppend);
  GdipRotateMatrix(matrix, geometry.sweep, Gdiplus::MatrixOrderAppend);
  GdipTranslateMatrix(matrix, centre_x, centre_y, Gdiplus::MatrixOrderAppend);
  GdipSetWorldTransform(graphics, matrix);
  GdipDeleteMatrix(matrix);
  auto width = static_cast<int>(ImageWidth(indicator_image_.get()));
  auto height = static_cast<int>(ImageHeight(indicator_image_.get()));
  // Drawn centred on the arc's top point; the transform carries it to the arc's end. With centre
  // 50, arc top 11 and a 20 by 20 image, it is placed at (40, 1) before turning.
  GdipDrawImageI(graphics, indicator_image_.get(), geometry.centre_x - width / 2,
                 static_cast<int>(geometry.arc.Y) - height / 2);
}

}  // namespace ui
