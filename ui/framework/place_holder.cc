/*
 * Holds a control's place in the tree, its fixed size and its position, and turns changes into
 * layout and paint requests. Nothing is laid out here: Arrange picks the control whose layout has
 * to run, ArrangeSelf flags it and tells the window, and a later SetPos clears the flag.
 */
#include "ui/framework/place_holder.h"

#include <algorithm>

#include "ui/core/dpi_scale.h"
#include "ui/framework/box.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/scroll_position.h"
#include "ui/framework/window.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

const ScrollPosition* AsScrolling(const Box* box) {
  return dynamic_cast<const ScrollPosition*>(box);
}

// The control that re-positions after item's size changed.
PlaceHolder* ChooseArrangedAncestor(PlaceHolder& item) {
  Window* window = item.GetWindow();
  Control* root = window ? window->GetRoot() : nullptr;
  Box* parent = item.GetParent();
  if (!root) {
    if (parent)
      return parent;
    return &item;
  }
  // Auto-sized boxes take their size from their content, so they measure again and the first
  // box of a size of its own re-positions them.
  Box* box = parent;
  while (box && HasAutoDimension(*box)) {
    box->SetReEstimateSize(true);
    box = box->GetParent();
  }
  if (box)
    return box;
  return root;
}

}  // namespace

PlaceHolder::PlaceHolder() = default;

PlaceHolder::~PlaceHolder() = default;

void PlaceHolder::SetWindowAndParent(Window* window, Box* parent, bool init) {
  window_ = window;
  parent_ = parent;
  if (init && parent_)
    Init();
}

void PlaceHolder::Init() {
  DoInit();
}

SIZE PlaceHolder::MeasureSize(SIZE /*available*/) {
  return fixed_size_;
}

RECT PlaceHolder::GetPos(bool /*include_shadow*/) const {
  return position_;
}

void PlaceHolder::SetPos(RECT rect) {
  // An inverted rectangle becomes empty at its left or top edge: left 10 with right 5 turns into
  // right 10.
  rect.right = std::max(rect.right, rect.left);
  rect.bottom = std::max(rect.bottom, rect.top);
  position_ = rect;
  arrange_pending_ = false;
}

void PlaceHolder::Arrange() {
  // A control of fixed size does not grow with its content, so arranging it alone is enough.
  if (HasAutoDimension(*this)) {
    ArrangeAncestor();
    return;
  }
  ArrangeSelf();
}

void PlaceHolder::ArrangeAncestor() {
  re_measure_ = true;
  ChooseArrangedAncestor(*this)->ArrangeSelf();
}

void PlaceHolder::Invalidate() {
  if (!IsVisible())
    return;
  // Set before the window test, so that a change made while there is no window is not lost.
  cache_dirty_ = true;
  if (!window_)
    return;
  SIZE offset = GetScrollOffset();
  // Positions leave scrolling out, so the offset is taken off here: a top of 300 scrolled by 100
  // repaints at 200.
  window_->Invalidate(MovedRect(GetPos(true), -offset.cx, -offset.cy));
}

void PlaceHolder::ArrangeSelf() {
  if (!IsVisible())
    return;
  re_measure_ = true;
  arrange_pending_ = true;
  Invalidate();
  if (window_)
    window_->SetArrange(true);
}

void PlaceHolder::SetFixedWidth(int width, bool arrange, bool need_dpi_scale) {
  if (width < kDimensionAuto)
    return;
  // Only positive values are lengths to scale, and scaling first makes the comparison below one of
  // pixels with pixels.
  if (need_dpi_scale && width > 0)
    width = DpiScale::GetInstance().ScaleInt(width);
  if (width == fixed_size_.cx)
    return;
  fixed_size_.cx = width;
  if (arrange) {
    ArrangeAncestor();
    return;
  }
  // Without arranging, only the next measurement is affected; Layout relies on this when it fixes
  // a width for a moment while placing a control.
  re_measure_ = true;
}

void PlaceHolder::SetFixedHeight(int height, bool need_dpi_scale) {
  if (height < kDimensionAuto)
    return;
  if (need_dpi_scale && height > 0)
    height = DpiScale::GetInstance().ScaleInt(height);
  if (height == fixed_size_.cy)
    return;
  fixed_size_.cy = height;
  ArrangeAncestor();
}

SIZE PlaceHolder::GetScrollOffset() const {
  // Floating over a vertically scrolling parent, the control stays where the parent shows it.
  const ScrollPosition* parent_scroll = AsScrolling(parent_);
  if (float_ && parent_scroll && parent_scroll->HasVerticalScrollRange())
    return {0, 0};
  for (const Box* box = parent_; box; box = box->GetParent()) {
    const ScrollPosition* scroll = AsScrolling(box);
    // The nearest ancestor with something to scroll decides alone; offsets of boxes further out
    // are not added.
    if (scroll && (scroll->HasVerticalScrollRange() || scroll->HasHorizontalScrollRange()))
      return scroll->GetScrollPos();
  }
  return {0, 0};
}

}  // namespace ui
