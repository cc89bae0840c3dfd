#include "ui/framework/hlayout.h"

namespace ui {

SIZE HLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  return Layout::ArrangeChild(items, rect);
}

SIZE HLayout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  return Layout::FitSizeToChildren(items, available);
}

}  // namespace ui
