#pragma once

// The box of a window's shadow: it paints its own background (the shadow image) only when the
// dirty rectangle reaches into the shadow around its content.

#include "ui/framework/box.h"

namespace ui {

class ShadowBox : public Box {
 public:
  ShadowBox();

  void Paint(IRenderContext* context, const RECT& dirty) override;
};

}  // namespace ui
