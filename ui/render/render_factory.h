#pragma once

// Makes the render objects; the caller owns what it gets. One factory serves the process
// (GlobalManager::GetRenderFactory). UI thread only.

#include <memory>

#include "ui/render/render_context.h"
#include "ui/render/text_effect.h"

namespace ui {

class IRenderFactory {
 public:
  virtual ~IRenderFactory() = default;
  virtual std::unique_ptr<IPen> CreatePen(DWORD color, int width = 1) = 0;
  virtual std::unique_ptr<IBrush> CreateBrushFromBitmap(HBITMAP bitmap) = 0;
  virtual std::unique_ptr<IBrush> CreateBrush(DWORD color) = 0;
  virtual std::unique_ptr<IMatrix> CreateMatrix() = 0;
  virtual std::unique_ptr<IPath> CreatePath() = 0;
  virtual std::unique_ptr<IBitmap> CreateBitmap() = 0;
  virtual std::unique_ptr<IRenderContext> CreateRenderContext() = 0;
  virtual std::unique_ptr<ITextEffect> CreateTextEffect() = 0;
};

}  // namespace ui
