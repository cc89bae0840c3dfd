#pragma once

// The layout of a virtual list: while the list has fewer rows than data it claims the height of
// all data rows and lets the list place and refill its rows; otherwise a plain vertical stack.
// Lives on the UI thread.

#include "ui/framework/vlayout.h"

namespace ui {

class VirtualLayout : public VLayout {
 public:
  SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect) override;
};

}  // namespace ui
