#pragma once

// Stacks a box's children top to bottom: fixed, auto and stretch heights, clamps, margins and
// the gap between children. Lives on the UI thread.

#include "ui/framework/layout.h"

namespace ui {

class VLayout : public Layout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect) override;
  SIZE FitSizeToChildren(const std::vector<Control*>& items, SIZE available) override;
};

}  // namespace ui
