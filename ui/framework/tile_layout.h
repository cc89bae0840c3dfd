#pragma once

// Fills a grid row by row; an item width decides the number of columns. Lives on the UI thread.

#include "ui/framework/layout.h"

namespace ui {

class TileLayout : public Layout {
 public:
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect) override;
  SIZE FitSizeToChildren(const std::vector<Control*>& items, SIZE available) override;

  int GetColumns() const { return columns_; }
  SIZE GetItemSize() const { return item_size_; }

 private:
  int columns_ = 1;
  SIZE item_size_ = {0, 0};
};

}  // namespace ui
