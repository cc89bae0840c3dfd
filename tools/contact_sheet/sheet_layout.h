#pragma once

// Where each picture of a contact sheet goes: a grid of equal cells, each holding a picture scaled
// down (never up) to the cell's width and its caption below.

#include <vector>

struct PictureSize {
  int width = 0;
  int height = 0;
};

struct SheetCell {
  double x = 0, y = 0;  // the picture's top left corner on the sheet
  double scale = 1;     // picture pixels to sheet pixels
  double caption_y = 0;
};

struct SheetLayout {
  int width = 0;
  int height = 0;
  std::vector<SheetCell> cells;
};

inline constexpr int kSheetColumns = 3;
inline constexpr int kCellWidth = 560;
inline constexpr int kSheetMargin = 24;
inline constexpr int kCaptionHeight = 28;

// Each row is as tall as its tallest scaled picture.
SheetLayout LayOutSheet(const std::vector<PictureSize>& pictures);
