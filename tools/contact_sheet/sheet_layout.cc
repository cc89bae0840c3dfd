/*
 * Places pictures row by row in a grid, finding each row's height before placing its cells so that
 * their captions line up.
 */
#include "tools/contact_sheet/sheet_layout.h"

#include <algorithm>

namespace {

// A picture 1120 wide gets 0.5; one of 560 or less keeps its size.
double ScaleToCell(const PictureSize& picture) {
  if (picture.width <= kCellWidth)
    return 1;
  return static_cast<double>(kCellWidth) / picture.width;
}

}  // namespace

SheetLayout LayOutSheet(const std::vector<PictureSize>& pictures) {
  SheetLayout layout;
  // No pictures still give one column, so the width stays positive. Two give 24 + 2 * 584 = 1192.
  int columns = std::clamp(static_cast<int>(pictures.size()), 1, kSheetColumns);
  layout.width = kSheetMargin + columns * (kCellWidth + kSheetMargin);
  double row_top = kSheetMargin;
  for (size_t first = 0; first < pictures.size(); first += kSheetColumns) {
    size_t end = std::min(pictures.size(), first + kSheetColumns);
    double row_height = 0;
    for (size_t i = first; i < end; ++i)
      row_height = std::max(row_height, pictures[i].height * ScaleToCell(pictures[i]));
    for (size_t i = first; i < end; ++i) {
      SheetCell cell;
      cell.scale = ScaleToCell(pictures[i]);
      double column = static_cast<double>(i - first);
      // Centres a picture narrower than its column: one 400 wide moves 80 to the right.
      cell.x = kSheetMargin + column * (kCellWidth + kSheetMargin) +
               (kCellWidth - pictures[i].width * cell.scale) / 2;
      cell.y = row_top;
      cell.caption_y = row_top + row_height + 4;
      layout.cells.push_back(cell);
    }
    row_top += row_height + kCaptionHeight + kSheetMargin;
  }
  layout.height = static_cast<int>(row_top);
  return layout;
}
