#include <memory>
#include <utility>

#include "ui/core/global_manager.h"
#include "ui/render/render_factory.h"

namespace ui {

namespace {

// Empty until start-up (or a test) installs one.
std::unique_ptr<IRenderFactory>& RenderFactory() {
  static std::unique_ptr<IRenderFactory> factory;
  return factory;
}

}  // namespace

IRenderFactory* GlobalManager::GetRenderFactory() {
  return RenderFactory().get();
}

void GlobalManager::SetRenderFactory(std::unique_ptr<IRenderFactory> factory) {
  RenderFactory() = std::move(factory);
}

}  // namespace ui
