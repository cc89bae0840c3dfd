#include "ui/framework/place_holder.h"

#include <algorithm>

#include "ui/render/render_context.h"

namespace ui {

PlaceHolder::PlaceHolder() = default;

PlaceHolder::~PlaceHolder() = default;

void PlaceHolder::SetWindowAndParent(Window* window, Box* parent, bool init) {
  window_ = window;
  parent_ = parent;
  if (init && parent_)
    Init();
}

void PlaceHolder::Init() {
  DoInit();
}

SIZE PlaceHolder::MeasureSize(SIZE /*available*/) {
  return fixed_size_;
}

RECT PlaceHolder::GetPos(bool /*include_shadow*/) const {
  return position_;
}

void PlaceHolder::SetPos(RECT rect) {
  rect.right = std::max(rect.right, rect.left);
  rect.bottom = std::max(rect.bottom, rect.top);
  position_ = rect;
  arrange_pending_ = false;
}

void PlaceHolder::Arrange() {}

void PlaceHolder::ArrangeAncestor() {
  re_measure_ = true;
}

void PlaceHolder::Invalidate() {}

void PlaceHolder::ArrangeSelf() {}

void PlaceHolder::SetFixedWidth(int width, bool /*arrange*/, bool /*need_dpi_scale*/) {
  if (width < kDimensionAuto)
    return;
  fixed_size_.cx = width;
  re_measure_ = true;
}

void PlaceHolder::SetFixedHeight(int height, bool /*need_dpi_scale*/) {
  if (height < kDimensionAuto)
    return;
  fixed_size_.cy = height;
  re_measure_ = true;
}

SIZE PlaceHolder::GetScrollOffset() const {
  return {0, 0};
}

}  // namespace ui
