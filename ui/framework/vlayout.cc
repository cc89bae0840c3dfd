#include "ui/framework/vlayout.h"

namespace ui {

SIZE VLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  return Layout::ArrangeChild(items, rect);
}

SIZE VLayout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  return Layout::FitSizeToChildren(items, available);
}

}  // namespace ui
