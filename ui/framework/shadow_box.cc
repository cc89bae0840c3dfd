#include "ui/framework/shadow_box.h"

#include "ui/framework/layout.h"

namespace ui {

ShadowBox::ShadowBox() : Box(new Layout) {}

void ShadowBox::Paint(IRenderContext* context, const RECT& dirty) {
  Box::Paint(context, dirty);
}

}  // namespace ui
