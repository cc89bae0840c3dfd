#pragma once

// How DrawImage changes an image's colours on the way: GDI+'s colour matrix, which the launcher
// uses to fade images (the identity with alpha scaled). Owned by its creator; UI thread only.

#include <optional>

#include "platform/gdiplus/gdiplus_enums.h"
#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

// Row vectors (red, green, blue, alpha, 1) in 0..1, not premultiplied, times m: the fifth row
// adds.
struct ColorMatrix {
  REAL m[5][5];
};

class ImageAttributes {
 public:
  ImageAttributes() = default;
  ImageAttributes(const ImageAttributes&) = delete;
  ImageAttributes& operator=(const ImageAttributes&) = delete;

  ImageAttributes* Clone() const;
  // Only the default flags. A matrix for bitmaps overrides the default one for them; those for
  // brushes, pens and text are kept by GDI+ for other calls and have no use here.
  Status SetColorMatrix(const ColorMatrix* color_matrix,
                        ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const;

  // For the drawing classes: what applies to a bitmap, or null.
  const ColorMatrix* BitmapColorMatrix() const;

 private:
  Status SetStatus(Status status) const;
  std::optional<ColorMatrix>* MatrixFor(ColorAdjustType type);

  std::optional<ColorMatrix> default_matrix_;
  std::optional<ColorMatrix> bitmap_matrix_;
  std::optional<ColorMatrix> unused_matrix_;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
