#pragma once

// What GDI+ strokes with: a colour or a brush, a width in world units, caps, a join and a dash
// style. The values pass through as GDI+ keeps them; drawing does what Cairo can: one cap for
// both ends (the start cap, or the dash cap for a dashed pen), triangles and anchors drawn as the
// nearest of flat, square and round, a custom dash drawn solid. A width of 0 draws one pixel
// wide. Owned by its creator; UI thread only.

#include <memory>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/color.h"
#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo cairo_t;

namespace Gdiplus {

class Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f);
  // The brush is copied. A null brush makes a pen that fails with InvalidParameter.
  explicit Pen(const Brush* brush, REAL width = 1.0f);
  ~Pen();
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  Pen* Clone() const;
  Status SetWidth(REAL width);
  REAL GetWidth() const { return width_; }
  // A pen of a colour again.
  Status SetColor(const Color& color);
  // WrongState for a pen made from a brush that is not solid.
  Status GetColor(Color* color) const;

  Status SetStartCap(LineCap start_cap);
  Status SetEndCap(LineCap end_cap);
  Status SetDashCap(DashCap dash_cap);
  LineCap GetStartCap() const { return start_cap_; }
  LineCap GetEndCap() const { return end_cap_; }
  DashCap GetDashCap() const { return dash_cap_; }
  Status SetLineJoin(LineJoin line_join);
  LineJoin GetLineJoin() const { return line_join_; }
  Status SetDashStyle(DashStyle dash_style);
  DashStyle GetDashStyle() const { return dash_style_; }

  // GDI+'s habit: answers the last failure and forgets it.
  Status GetLastStatus() const;

  // For the drawing classes: the brush that fills the stroke, null for a pen that failed.
  const Brush* brush() const { return brush_.get(); }
  // Sets cr's line width (at least one device pixel under cr's matrix), caps, join and dashes.
  void ConfigureStroke(cairo_t* cr) const;

 private:
  Pen() = default;
  Status SetStatus(Status status) const;

  std::unique_ptr<Brush> brush_;
  REAL width_ = 1;
  LineCap start_cap_ = LineCapFlat;
  LineCap end_cap_ = LineCapFlat;
  DashCap dash_cap_ = DashCapFlat;
  LineJoin line_join_ = LineJoinMiter;
  DashStyle dash_style_ = DashStyleSolid;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
