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
  // A changed item size is stored and re-arranges the owner; so does any count above 0.
  void SetItemSize(SIZE size);
  void SetColumns(int columns);
  // The column count for a width, stored; never below 1.
  int UpdateColumns(int width);
  // The height of the row that starts at first: its tallest child, margins included.
  int RowHeight(const std::vector<Control*>& items,
                size_t first,
                int cell_width,
                int columns) const;
  // Centres a child in its cell, bounded by the cell's left, top, right and the row's bottom.
  void PlaceInCell(Control* item, RECT bounds) const;

  int columns_ = 1;
  SIZE item_size_ = {0, 0};
};

}  // namespace ui
