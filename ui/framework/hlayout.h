#pragma once

// Stacks a box's children left to right, as VLayout does top to bottom. Lives on the UI thread.

#include "ui/framework/layout.h"

namespace ui {

class HLayout : public Layout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect) override;
  SIZE FitSizeToChildren(const std::vector<Control*>& items, SIZE available) override;

 private:
  // What each stretch child gets of the width the others leave.
  struct StretchShare {
    int size = 0;
    int leftover = 0;
    int stacked = 0;
  };

  StretchShare ShareWidth(const std::vector<Control*>& items, SIZE available) const;
  static int AlignedTop(const Control* control, RECT rect, int height);
};

}  // namespace ui
