#include "ui/framework/tile_layout.h"

namespace ui {

bool TileLayout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  return Layout::SetAttribute(name, value);
}

SIZE TileLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  return Layout::ArrangeChild(items, rect);
}

SIZE TileLayout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  return Layout::FitSizeToChildren(items, available);
}

}  // namespace ui
