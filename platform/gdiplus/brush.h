#pragma once

// What GDI+ fills with: a solid colour, a tiled image or a linear gradient (solid_brush.h,
// texture_brush.h, linear_gradient_brush.h). Owned by its creator; UI thread only.

#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace gdiplus_internal {

// The settings of the Graphics a brush of pixels is drawn on.
struct PatternOptions {
  Gdiplus::PixelOffsetMode pixel_offset_mode = Gdiplus::PixelOffsetModeDefault;
  Gdiplus::InterpolationMode interpolation_mode = Gdiplus::InterpolationModeDefault;
};

}  // namespace gdiplus_internal

namespace Gdiplus {

class Brush {
 public:
  virtual ~Brush() = default;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  // Null, with OutOfMemory kept, when no memory is left.
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return type_; }
  // GDI+'s habit: answers the last failure and forgets it.
  Status GetLastStatus() const;

  // For the drawing classes: the brush as a Cairo source in world coordinates, which the caller
  // destroys; null for a brush that could not be made.
  virtual cairo_pattern_t* NewPattern(const gdiplus_internal::PatternOptions& options) const = 0;

 protected:
  explicit Brush(BrushType type) : type_(type) {}
  Status SetStatus(Status status) const;

 private:
  BrushType type_;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
