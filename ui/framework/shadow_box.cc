#include "ui/framework/shadow_box.h"

#include "ui/framework/layout.h"

namespace ui {

namespace {

bool ReachesOutside(const RECT& dirty, const RECT& content) {
  return dirty.left < content.left || dirty.top < content.top || dirty.right > content.right ||
         dirty.bottom > content.bottom;
}

}  // namespace

ShadowBox::ShadowBox() : Box(new Layout) {}

// Repainting inside the content would draw the shadow image under it for nothing.
void ShadowBox::Paint(IRenderContext* context, const RECT& dirty) {
  if (!ReachesOutside(dirty, GetPaddingPos())) {
    return;
  }
  Box::Paint(context, dirty);
}

}  // namespace ui
