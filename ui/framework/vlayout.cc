/*
 * Places a box's children one below another and works out the size such a stack needs.
 * ArrangeChild first has ShareHeight add up what the fixed heights, margins and gaps take, then
 * walks the children again, giving stretch children their share and moving a running top edge
 * down. FitSizeToChildren positions nothing, and adds the padding that ArrangeChild leaves out.
 */
#include "ui/framework/vlayout.h"

#include <algorithm>

#include "ui/framework/control.h"

namespace ui {

VLayout::StretchShare VLayout::ShareHeight(const std::vector<Control*>& items,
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
    fixed += margin.top + margin.bottom;
    if (size.cy == kDimensionStretch)
      ++stretch_count;
    else
      fixed += ClampHeight(item, size.cy);
  }
  fixed += child_margin_ * (share.stacked - 1);
  // A stack that is already too tall gives a share of 0, not a negative one.
  if (stretch_count > 0)
    share.size = std::max((available.cy - fixed) / stretch_count, 0);
  // With 100 pixels free and three stretch children the share is 33 and 1 is left over, so the
  // first of them gets 34. Negative when the fixed part alone is too tall; ArrangeChild then hands
  // out no extra pixels.
  share.leftover = available.cy - share.size * stretch_count - fixed;
  return share;
}

int VLayout::AlignedLeft(const Control* control, RECT rect, int width) {
  RECT margin = control->GetMargin();
  if (control->GetHorAlignType() == kHorAlignRight)
    return rect.right - margin.right - width;
  // Centres between the margins: in 0 to 100, a width of 40 with a left margin of 10 starts at
  // (100 - 40 + 10) / 2 = 35.
  if (control->GetHorAlignType() == kHorAlignCenter)
    return rect.left + (rect.right - rect.left - width + margin.left - margin.right) / 2;
  return rect.left + margin.left;
}

SIZE VLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  SIZE available = {rect.right - rect.left, rect.bottom - rect.top};
  StretchShare share = ShareHeight(items, available);
  int y = rect.top;
  int remaining = available.cy;
  int needed = 0;
  int widest = 0;
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    // A floating child gets the whole rectangle to be placed in and moves neither y nor remaining.
    if (item->IsFloat()) {
      SetFloatPos(item, rect);
      continue;
    }
    RECT margin = item->GetMargin();
    remaining -= margin.top;
    SIZE size = item->MeasureSize({available.cx, remaining});
    if (size.cy == kDimensionStretch) {
      size.cy = share.size;
      // Pixels the division left over go one each to the first stretch children.
      if (share.leftover > 0) {
        ++size.cy;
        --share.leftover;
      }
    }
    size.cy = ClampHeight(item, size.cy);
    if (size.cx == kDimensionStretch)
      size.cx = available.cx - margin.left - margin.right;
    size.cx = ClampWidth(item, std::max(size.cx, 0));
    int x = AlignedLeft(item, rect, size.cx);
    item->SetPos({x, y + margin.top, x + size.cx, y + margin.top + size.cy});
    y += margin.top + size.cy + margin.bottom + child_margin_;
    // Gaps stay out of this sum, since y also steps over one after the last child; the return
    // value adds only those between children.
    needed += margin.top + size.cy + margin.bottom;
    remaining -= size.cy + margin.bottom + child_margin_;
    widest = std::max(widest, size.cx);
  }
  return {widest, needed + child_margin_ * (share.stacked - 1)};
}

SIZE VLayout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  SIZE total = {0, 0};
  int stacked = 0;
  for (Control* item : items) {
    if (!IsCounted(item))
      continue;
    ++stacked;
    SIZE size = item->MeasureSize(available);
    RECT margin = item->GetMargin();
    total.cx = std::max(total.cx, margin.left + margin.right + ClampWidth(item, size.cx));
    total.cy += margin.top + margin.bottom + ClampHeight(item, size.cy);
  }
  if (stacked > 1)
    total.cy += child_margin_ * (stacked - 1);
  total.cx += padding_.left + padding_.right;
  total.cy += padding_.top + padding_.bottom;
  return total;
}

}  // namespace ui
