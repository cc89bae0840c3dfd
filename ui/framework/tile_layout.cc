/*
 * Arranges children in a grid, left to right and top to bottom, and estimates the size such a grid
 * needs. ArrangeChild settles the column count, splits the width into cells, has RowHeight measure
 * a row when its first cell comes up, and lets PlaceInCell position the child. FitSizeToChildren
 * does not measure the children: it multiplies a row count by the first child's fixed height. Both
 * store the column count through UpdateColumns, so a positive item width overrides a count set by
 * attribute.
 */
#include "ui/framework/tile_layout.h"

#include <algorithm>

#include "ui/core/dpi_scale.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"

namespace ui {

namespace {

// The height a row offers its children when they measure how tall they want to be.
constexpr int kRowMeasureHeight = 9999;

}  // namespace

bool TileLayout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"itemsize") {
    SIZE size = ReadAttributeSize(value);
    SetItemSize(
        {DpiScale::GetInstance().ScaleInt(size.cx), DpiScale::GetInstance().ScaleInt(size.cy)});
    return true;
  }
  if (name == L"columns") {
    SetColumns(ReadAttributeInt(value));
    return true;
  }
  return Layout::SetAttribute(name, value);
}

void TileLayout::SetItemSize(SIZE size) {
  // The comparison is made on scaled sizes; setting the same size again causes no new arrangement.
  if (size.cx == item_size_.cx && size.cy == item_size_.cy)
    return;
  item_size_ = size;
  ArrangeOwner();
}

void TileLayout::SetColumns(int columns) {
  if (columns <= 0)
    return;
  columns_ = columns;
  ArrangeOwner();
}

int TileLayout::UpdateColumns(int width) {
  // A stretch, auto or zero item width cannot divide a width: the stored count stands.
  if (item_size_.cx > 0)
    columns_ = width / item_size_.cx;
  // Callers divide by the result, so it must not be 0. An item width of 100 gives 2 columns in 250
  // pixels, and 0, raised to 1, in 80.
  if (columns_ <= 0)
    columns_ = 1;
  return columns_;
}

SIZE TileLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  int width = std::max<int>(rect.right - rect.left, 0);
  int columns = UpdateColumns(width);
  // For a width of 320 and 3 columns the cells are 106 wide with 2 pixels over, so a row runs 107,
  // 107, 106 and fills the width exactly.
  int cell_width = width / columns;
  // The pixels the division leaves go one each to the first cells of every row.
  int extra = width - cell_width * columns;
  int extra_left = extra;
  int x = rect.left;
  int y = rect.top;
  // Counts the children that took a cell. Hidden and floating ones are skipped before it advances,
  // so they leave no hole in the grid.
  int index = 0;
  int row_height = 0;
  int used_height = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    Control* item = items[i];
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    int cell_right = x + cell_width;
    if (extra_left > 0) {
      ++cell_right;
      --extra_left;
    }
    // Measured once per row, before its first child is placed, because the children are centred in
    // the full row height. The first cell's width, spare pixel included, serves for the whole row.
    if (index % columns == 0)
      row_height = RowHeight(items, i, cell_right - x, columns);
    PlaceInCell(item, {x, y, cell_right, y + row_height});
    ++index;
    // Taken before y moves past the gap, so the height returned has no gap after the last row.
    used_height = y + row_height - rect.top;
    if (index % columns != 0) {
      x = cell_right;
      continue;
    }
    y += row_height + child_margin_;
    x = rect.left;
    row_height = 0;
    extra_left = extra;
  }
  return {width, used_height};
}

int TileLayout::RowHeight(const std::vector<Control*>& items,
                          size_t first,
                          int cell_width,
                          int columns) const {
  int row_height = 0;
  int column = 0;
  for (size_t i = first; i < items.size() && column < columns; ++i) {
    Control* item = items[i];
    if (!IsCounted(item))
      continue;
    // The cells at the row's ends give up half a gap, the ones between a whole gap.
    bool at_end = column == 0 || column == columns - 1;
    int gap = at_end ? child_margin_ / 2 : child_margin_;
    RECT margin = item->GetMargin();
    int width = cell_width - margin.left - margin.right - gap;
    width = ClampWidth(item, std::max(width, 0));
    // The width is already reduced by margins and gap, so content that wraps reports the height it
    // needs at that width.
    SIZE size = item->MeasureSize({width, kRowMeasureHeight});
    int height = ClampHeight(item, size.cy) + margin.top + margin.bottom;
    row_height = std::max(row_height, height);
    ++column;
  }
  return row_height;
}

void TileLayout::PlaceInCell(Control* item, RECT bounds) const {
  RECT margin = item->GetMargin();
  int half_gap = child_margin_ / 2;
  RECT cell = {bounds.left + half_gap + margin.left, bounds.top + margin.top,
               bounds.right - half_gap - margin.right, bounds.bottom};
  // Margins wider than the cell would turn it inside out; it collapses to zero size instead.
  cell.right = std::max(cell.right, cell.left);
  cell.bottom = std::max(cell.bottom, cell.top);
  SIZE cell_size = {cell.right - cell.left, cell.bottom - cell.top};
  SIZE size = item->MeasureSize(cell_size);
  // The stretch marker is negative and must be replaced before the clamping below, which would
  // turn it into 0.
  if (size.cx == kDimensionStretch)
    size.cx = cell_size.cx;
  if (size.cy == kDimensionStretch)
    size.cy = cell_size.cy;
  size.cx = ClampWidth(item, std::max(size.cx, 0));
  size.cy = std::max(ClampHeight(item, std::max(size.cy, 0)), 0);
  // In a cell from 0 to 106 a child 50 wide starts at 28. One of 120, wider than the cell, starts
  // at -7 and overhangs both sides equally.
  int left = (cell.left + cell.right - size.cx) / 2;
  int top = (cell.top + cell.bottom - size.cy) / 2;
  item->SetPos({left, top, left + size.cx, top + size.cy});
}

SIZE TileLayout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  if (!owner_)
    return {0, 0};
  // The width is the box's own, from its images and text; the children only stack rows.
  int width = owner_->Control::MeasureSize(available).cx;
  // A fixed width that is a stretch or auto marker is negative and ends up as one column when an
  // item width is set.
  int columns = UpdateColumns(owner_->GetFixedWidth());
  int visible = static_cast<int>(
      std::count_if(items.begin(), items.end(), [](Control* item) { return item->IsVisible(); }));
  // This return also guards items.front() below against an empty list.
  if (visible == 0)
    return {width, 0};
  // Rounds up: 7 children in 3 columns need 3 rows.
  int rows = (visible + columns - 1) / columns;
  // A stretch or auto height is negative and counts as 0. With 3 rows of 40, a gap of 10 and
  // padding of 5 above and below, the height is 120 + 20 + 10 = 150.
  int row_height = std::max(items.front()->GetFixedHeight(), 0);
  int height = rows * row_height + (rows - 1) * child_margin_ + padding_.top + padding_.bottom;
  return {width, height};
}

}  // namespace ui
