/*
 * Scales lengths by a percentage in one shared instance, using MulDiv so that the product is held
 * in 64 bits before the division.
 */
#include "ui/core/dpi_scale.h"

#include "platform/win32/arithmetic_api.h"

namespace ui {

DpiScale& DpiScale::GetInstance() {
  static DpiScale instance;
  return instance;
}

int DpiScale::ScaleInt(int value) const {
  if (!Scales())
    return value;
  return MulDiv(value, scale, 100);
}

void DpiScale::ScaleRect(RECT& rect) const {
  if (!Scales())
    return;
  // At 150 percent, left 1 and right 4 become 2 and 7: the width 3 scales to 5, whereas scaling 4
  // alone would give 6.
  int width = MulDiv(rect.right - rect.left, scale, 100);
  int height = MulDiv(rect.bottom - rect.top, scale, 100);
  rect.left = MulDiv(rect.left, scale, 100);
  rect.top = MulDiv(rect.top, scale, 100);
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
}

}  // namespace ui
