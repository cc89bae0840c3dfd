/*
 * Paints a small control tree through the GDI+ back end and compares every pixel of the surface
 * with the expected colour. The factory and the named colours are global, so they are set before
 * the tree is built and reset after it is gone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/ui/render/surface_pixels.h"
#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/layout.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/render_factory_gdiplus.h"

namespace {

using surface_pixels::PixelAt;

constexpr uint32_t kBack = 0xFF204060;
constexpr uint32_t kEdge = 0xFFFF0000;

TEST(ControlTreePaint, ABoxAndABorderedChildLandInTheSurface) {
  ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
  ui::GlobalManager::AddTextColor(L"back", kBack);
  ui::GlobalManager::AddTextColor(L"edge", kEdge);
  {
    // The inner scope destroys the box and the context before the factory is taken away.
    ui::Box box(new ui::Layout);
    box.SetPos({0, 0, 20, 20});
    box.SetAttribute(L"bkcolor", L"back");
    auto* child = new ui::Control;
    box.Add(child);
    child->SetPos({5, 5, 15, 15});
    child->SetAttribute(L"bordersize", L"1");
    child->SetAttribute(L"bordercolor", L"edge");

    ui::RenderContext_GdiPlus context;
    ASSERT_TRUE(context.Resize(24, 24));
    box.PaintBlended(&context, {0, 0, 24, 24});

    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        bool in_box = x < 20 && y < 20;
        // The child spans 5 to 15 with exclusive far edges, so its one-pixel border lies at 5 and
        // 14.
        bool on_border =
            x >= 5 && x <= 14 && y >= 5 && y <= 14 && (x == 5 || x == 14 || y == 5 || y == 14);
        // Beyond the box the surface keeps its zero pixels.
        uint32_t expected = on_border ? kEdge : (in_box ? kBack : 0u);
        EXPECT_EQ(PixelAt(context, x, y), expected) << x << "," << y;
      }
    }
  }
  ui::GlobalManager::RemoveAllTextColors();
  ui::GlobalManager::SetRenderFactory(nullptr);
}

}  // namespace
