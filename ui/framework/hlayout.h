#pragma once

// Stacks a box's children left to right, as VLayout does top to bottom. Lives on the UI thread.

#include "ui/framework/layout.h"

namespace ui {

class HLayout : public Layout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect) override;
  SIZE FitSizeToChildren(const std::vector<Control*>& items, SIZE available) override;
};

}  // namespace ui
