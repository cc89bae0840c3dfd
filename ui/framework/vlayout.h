#pragma once

// Stacks a box's children top to bottom: fixed, auto and stretch heights, clamps, margins and
// the gap between children. Lives on the UI thread.

#include "ui/framework/layout.h"

namespace ui {

class VLayout : public Layout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect) override;
  SIZE FitSizeToChildren(const std::vector<Control*>& items, SIZE available) override;

 private:
  // What each stretch child gets of the height the others leave.
  struct StretchShare {
    int size = 0;
    int leftover = 0;
    int stacked = 0;
  };

  StretchShare ShareHeight(const std::vector<Control*>& items, SIZE available) const;
  static int AlignedLeft(const Control* control, RECT rect, int width);
};

}  // namespace ui
