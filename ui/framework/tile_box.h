#pragma once

// A box whose children are laid out in a grid. Lives on the UI thread.

#include "ui/framework/box.h"
#include "ui/framework/tile_layout.h"

namespace ui {

class TileBox : public Box {
 public:
  TileBox() : Box(new TileLayout) {}
};

}  // namespace ui
