#include "ui/framework/layout.h"

#include "ui/framework/control.h"

namespace ui {

bool Layout::SetAttribute(const std::wstring& /*name*/, const std::wstring& /*value*/) {
  return false;
}

SIZE Layout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  for (Control* item : items)
    SetFloatPos(item, rect);
  return {0, 0};
}

SIZE Layout::FitSizeToChildren(const std::vector<Control*>& /*items*/, SIZE available) {
  return available;
}

void Layout::SetPadding(RECT padding, bool /*need_dpi_scale*/) {
  padding_ = padding;
}

void Layout::SetChildMargin(int margin) {
  child_margin_ = margin;
}

SIZE Layout::SetFloatPos(Control* control, RECT rect) {
  control->SetPos(rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace ui
