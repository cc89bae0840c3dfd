#pragma once

// A surface controls and windows paint into. The drawing operations come with the render back
// end; until then only ownership passes through here.

namespace ui {

class IRenderContext {
 public:
  virtual ~IRenderContext() = default;
};

}  // namespace ui
