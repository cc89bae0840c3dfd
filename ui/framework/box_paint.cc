#include "ui/framework/box.h"
#include "ui/framework/rect_geometry.h"

namespace ui {

void Box::PaintChildren(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  if (!context || !IntersectedRect(paint_rect, position_, overlap))
    return;
  // List order: later children paint over earlier ones.
  for (Control* child : items_) {
    if (child->IsVisible())
      child->PaintBlended(context, paint_rect);
  }
}

}  // namespace ui
