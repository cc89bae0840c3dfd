#pragma once

// A box whose children are laid out left to right. Lives on the UI thread.

#include "ui/framework/box.h"
#include "ui/framework/hlayout.h"

namespace ui {

class HBox : public Box {
 public:
  HBox() : Box(new HLayout) {}
};

}  // namespace ui
