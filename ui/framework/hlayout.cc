/*
 * Places the counted children of a box in a row, in two passes. ShareWidth first adds up margins,
 * gaps and the widths that do not stretch, and splits the rest among the stretch children;
 * ArrangeChild then walks the row with a running x and positions each child. FitSizeToChildren
 * only works out how large the row wants to be and moves nothing.
 */
#include "ui/framework/hlayout.h"

#include <algorithm>

#include "ui/framework/control.h"

namespace ui {

HLayout::StretchShare HLayout::ShareWidth(const std::vector<Control*>& items,
                                          SIZE available) const {
  StretchShare share;
  int fixed = 0;
  int stretch_count = 0;
  for (Control* item : items) {
    if (!IsCounted(item))
      continue;
    ++share.stacked;
    SIZE size = item->MeasureSize(available);
    RECT margin = item->GetMargin();
    fixed += margin.left + margin.right;
    if (size.cx == kDimensionStretch)
      ++stretch_count;
    else
      fixed += ClampWidth(item, size.cx);
  }
  fixed += child_margin_ * (share.stacked - 1);
  if (stretch_count > 0)
    share.size = std::max((available.cx - fixed) / stretch_count, 0);
  // Width 101, a gap of 5, one child of 20 and two stretch children, all without margins: fixed is
  // 30, each share is 71 / 2 = 35 and 1 pixel is left over. When the fixed part exceeds the width,
  // the share is 0 and the leftover negative, so no extra pixel is handed out.
  share.leftover = available.cx - share.size * stretch_count - fixed;
  return share;
}

int HLayout::AlignedTop(const Control* control, RECT rect, int height) {
  RECT margin = control->GetMargin();
  if (control->GetVerAlignType() == kVerAlignBottom)
    return rect.bottom - margin.bottom - height;
  // Centres between the margins: in a rect from 0 to 100, a height of 20 and a top margin of 10
  // give (100 - 20 + 10) / 2 = 45, which is centred in 10 to 100.
  if (control->GetVerAlignType() == kVerAlignCenter)
    return rect.top + (rect.bottom - rect.top - height + margin.top - margin.bottom) / 2;
  return rect.top + margin.top;
}

SIZE HLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  SIZE available = {rect.right - rect.left, rect.bottom - rect.top};
  StretchShare share = ShareWidth(items, available);
  int x = rect.left;
  int remaining = available.cx;
  int needed = 0;
  int tallest = 0;
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    RECT margin = item->GetMargin();
    remaining -= margin.left;
    // Measured against what is left of the row, so that content which depends on the width is
    // sized for the room still free.
    SIZE size = item->MeasureSize({remaining, available.cy});
    if (size.cx == kDimensionStretch) {
      size.cx = share.size;
      // Pixels the division left over go one each to the first stretch children.
      if (share.leftover > 0) {
        ++size.cx;
        --share.leftover;
      }
    }
    size.cx = ClampWidth(item, size.cx);
    if (size.cy == kDimensionStretch)
      size.cy = available.cy - margin.top - margin.bottom;
    size.cy = ClampHeight(item, std::max(size.cy, 0));
    int y = AlignedTop(item, rect, size.cy);
    item->SetPos({x + margin.left, y, x + margin.left + size.cx, y + size.cy});
    x += margin.left + size.cx + margin.right + child_margin_;
    needed += margin.left + size.cx + margin.right;
    remaining -= size.cx + margin.right + child_margin_;
    tallest = std::max(tallest, size.cy);
  }
  return {needed + child_margin_ * (share.stacked - 1), tallest};
}

SIZE HLayout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  SIZE total = {0, 0};
  int stacked = 0;
  for (Control* item : items) {
    if (!IsCounted(item))
      continue;
    ++stacked;
    SIZE size = item->MeasureSize(available);
    RECT margin = item->GetMargin();
    total.cx += margin.left + margin.right + ClampWidth(item, size.cx);
    total.cy = std::max(total.cy, margin.top + margin.bottom + ClampHeight(item, size.cy));
  }
  if (stacked > 1)
    total.cx += child_margin_ * (stacked - 1);
  total.cx += padding_.left + padding_.right;
  total.cy += padding_.top + padding_.bottom;
  return total;
}

}  // namespace ui
