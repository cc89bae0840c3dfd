/*
 * Sizes and places children one at a time, each as if it were alone in the rectangle, so they may
 * overlap. ArrangeChild hands each visible child to SetFloatPos, which takes off the margin,
 * measures, resolves stretch, applies the bounds, aligns and sets the position, in that order.
 * FitSizeToChildren measures without moving anything. Changing the padding or the child margin
 * asks the owner box to arrange again.
 */
#include "ui/framework/layout.h"

#include <algorithm>

#include "ui/core/dpi_scale.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/rect_geometry.h"

namespace ui {

namespace {

// Where the base layout's largest size starts, so that any child's size wins.
constexpr int kNoChildSize = -9999;

int AlignedLeft(const RECT& area, int width, HorAlignType alignment) {
  if (alignment == kHorAlignRight)
    return area.right - width;
  // An item wider than its area sticks out equally on both sides: a width of 140 in 0 to 100
  // starts at -20.
  if (alignment == kHorAlignCenter)
    return area.left + (area.right - area.left - width) / 2;
  return area.left;
}

int AlignedTop(const RECT& area, int height, VerAlignType alignment) {
  if (alignment == kVerAlignBottom)
    return area.bottom - height;
  if (alignment == kVerAlignCenter)
    return area.top + (area.bottom - area.top - height) / 2;
  return area.top;
}

// A text wider than its area is measured again with the area's width as a fixed width, so that
// it wraps there; the control stays auto-sized for later measurements.
SIZE FitAutoWidth(Control* control, SIZE measured, SIZE available) {
  bool both_auto =
      control->GetFixedWidth() == kDimensionAuto && control->GetFixedHeight() == kDimensionAuto;
  int width = std::max(available.cx, 0);
  // Only a control that is auto-sized in both directions and has no maximum width is fitted, such
  // as a text measuring 300 in an area of 200.
  if (!both_auto || control->GetMaxWidth() != -1 || measured.cx <= width)
    return measured;
  // No arranging, which would ask for another layout in the midst of this one, and no scaling, as
  // the width is already in pixels.
  control->SetFixedWidth(width, false, false);
  SIZE refitted = control->MeasureSize(available);
  control->SetFixedWidth(kDimensionAuto, false, false);
  // The size just measured belongs to the temporary width, so it must not be reused.
  control->SetReEstimateSize(true);
  return refitted;
}

}  // namespace

bool Layout::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"padding") {
    SetPadding(ReadAttributeRect(value), true);
    return true;
  }
  if (name == L"childmargin") {
    SetChildMargin(ReadAttributeInt(value));
    return true;
  }
  return false;
}

SIZE Layout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  SIZE largest = {0, 0};
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    SIZE size = SetFloatPos(item, rect);
    largest.cx = std::max(largest.cx, size.cx);
    largest.cy = std::max(largest.cy, size.cy);
  }
  return largest;
}

SIZE Layout::FitSizeToChildren(const std::vector<Control*>& items, SIZE available) {
  SIZE largest = {kNoChildSize, kNoChildSize};
  for (Control* item : items) {
    if (!item->IsVisible())
      continue;
    SIZE size = item->MeasureSize(available);
    RECT margin = item->GetMargin();
    int width = ClampWidth(item, size.cx) + margin.left + margin.right;
    int height = ClampHeight(item, size.cy) + margin.top + margin.bottom;
    largest.cx = std::max(largest.cx, width);
    largest.cy = std::max(largest.cy, height);
  }
  // With no visible child the largest size is still kNoChildSize, so the result is negative: a
  // padding of 4 on each side gives -9991.
  largest.cx += padding_.left + padding_.right;
  largest.cy += padding_.top + padding_.bottom;
  return largest;
}

void Layout::SetPadding(RECT padding, bool need_dpi_scale) {
  if (need_dpi_scale)
    DpiScale::GetInstance().ScaleRect(padding);
  padding_ = padding;
  ArrangeOwner();
}

void Layout::SetChildMargin(int margin) {
  // Scales on each call, so margin must be unscaled; a value from GetChildMargin is scaled
  // already.
  child_margin_ = DpiScale::GetInstance().ScaleInt(margin);
  ArrangeOwner();
}

SIZE Layout::SetFloatPos(Control* control, RECT rect) {
  if (!control || !control->IsVisible())
    return {0, 0};
  RECT area = ShrunkRect(rect, control->GetMargin());
  SIZE available = {area.right - area.left, area.bottom - area.top};
  SIZE size = FitAutoWidth(control, control->MeasureSize(available), available);
  // Stretch is resolved before the bounds, so they hold for it too: an area of 180 with a maximum
  // width of 100 gives 100.
  if (size.cx == kDimensionStretch)
    size.cx = std::max(available.cx, 0);
  size.cx = ClampWidth(control, size.cx);
  if (size.cy == kDimensionStretch)
    size.cy = std::max(available.cy, 0);
  size.cy = ClampHeight(control, size.cy);
  int left = AlignedLeft(area, size.cx, control->GetHorAlignType());
  int top = AlignedTop(area, size.cy, control->GetVerAlignType());
  control->SetPos({left, top, left + size.cx, top + size.cy});
  return size;
}

int Layout::ClampWidth(const Control* control, int width) {
  width = std::max(width, control->GetMinWidth());
  // The maximum comes last and so wins over a larger minimum.
  if (control->GetMaxWidth() >= 0)
    width = std::min(width, control->GetMaxWidth());
  return width;
}

int Layout::ClampHeight(const Control* control, int height) {
  height = std::max(height, control->GetMinHeight());
  // The maximum is applied whatever its sign, unlike that of the width.
  return std::min(height, control->GetMaxHeight());
}

bool Layout::IsCounted(const Control* control) {
  return control->IsVisible() && !control->IsFloat();
}

void Layout::ArrangeOwner() {
  if (owner_)
    owner_->Arrange();
}

}  // namespace ui
