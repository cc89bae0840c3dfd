#pragma once

// A box whose children are laid out top to bottom. Lives on the UI thread.

#include "ui/framework/box.h"
#include "ui/framework/vlayout.h"

namespace ui {

class VBox : public Box {
 public:
  VBox() : Box(new VLayout) {}
};

}  // namespace ui
