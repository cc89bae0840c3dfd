/*
 * Gives a box scroll bars that come and go with its content. SetPos lays out the items, compares
 * the size they need with the view, and lets ProcessScrollBar set a range, clear it or adjust it.
 * Since a bar can take room from the items, a change there may call SetPos again, and re_entry_
 * keeps that from going round in circles. A range of 0 means that the bar is not needed.
 * Attributes create, remove and style the bars.
 */
#include "ui/controls/scrollable_box.h"

#include <cstdlib>
#include <cwchar>

#include "ui/controls/scroll_bar.h"
#include "ui/core/dpi_scale.h"
#include "ui/framework/layout.h"

namespace ui {

namespace {

constexpr int kDefaultBarThickness = 16;

// Reads four numbers with any single character between them, as in "4,4,4,4". With fewer than four
// it returns false, but the fields read so far are already written, so callers should pass a
// scratch rectangle.
bool ParseRect(const std::wstring& value, RECT& rect) {
  const wchar_t* cursor = value.c_str();
  LONG* fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  for (size_t index = 0; index < 4; ++index) {
    wchar_t* end = nullptr;
    long number = std::wcstol(cursor, &end, 10);
    if (end == cursor)
      return false;
    *fields[index] = static_cast<LONG>(number);
    cursor = *end ? end + 1 : end;
  }
  return true;
}

int ParseInt(const std::wstring& value) {
  return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

int Width(const RECT& rect) {
  return rect.right - rect.left;
}

}  // namespace

ScrollableBox::ScrollableBox(Layout* layout) : Box(layout) {}

// The players and bars call back into the box, so they go before the box part.
ScrollableBox::~ScrollableBox() {
  line_player_.Release();
  render_offset_player_.Release();
  vertical_bar_.reset();
  horizontal_bar_.reset();
}

bool ScrollableBox::HasVerticalScrollRange() const {
  return vertical_bar_ && vertical_bar_->GetScrollRange() > 0;
}

bool ScrollableBox::HasHorizontalScrollRange() const {
  return horizontal_bar_ && horizontal_bar_->GetScrollRange() > 0;
}

std::unique_ptr<ScrollBar> ScrollableBox::MakeBar(bool horizontal) {
  auto bar = std::make_unique<ScrollBar>();
  bar->SetVisible(false);
  // A new bar starts with a range of 100, which the layout would take for a bar already in use.
  bar->SetScrollRange(0);
  bar->SetScrollPos(0);
  if (horizontal) {
    bar->SetAttribute(L"hor", L"true");
    if (bar->GetFixedHeight() <= 0)
      bar->SetFixedHeight(kDefaultBarThickness);
  }
  // The owner is set after the direction, because SetHorizontal would otherwise call Arrange on
  // this box before it holds the new bar.
  bar->SetOwner(this);
  bar->SetWindowAndParent(window_, nullptr, false);
  // Comes last so that the class can replace the defaults set above.
  bar->ApplyClass(horizontal ? L"hscrollbar" : L"vscrollbar");
  return bar;
}

void ScrollableBox::EnableScrollBar(bool vertical, bool horizontal) {
  // A bar that already exists is kept, along with its range, position and style.
  if (vertical && !vertical_bar_)
    vertical_bar_ = MakeBar(false);
  else if (!vertical)
    vertical_bar_.reset();
  if (horizontal && !horizontal_bar_)
    horizontal_bar_ = MakeBar(true);
  else if (!horizontal)
    horizontal_bar_.reset();
  Arrange();
}

void ScrollableBox::SetWindowAndParent(Window* window, Box* parent, bool init) {
  // The bars are held apart from items_, so the box has to pass such calls on to them itself.
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (bar)
      bar->SetWindowAndParent(window, this, init);
  }
  Box::SetWindowAndParent(window, parent, init);
}

void ScrollableBox::SetMouseEnabled(bool enabled) {
  for (ScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (bar)
      bar->SetMouseEnabled(enabled);
  }
  Box::SetMouseEnabled(enabled);
}

void ScrollableBox::ClearImageCache() {
  Box::ClearImageCache();
  for (ScrollBar* bar : {horizontal_bar_.get(), vertical_bar_.get()}) {
    if (bar)
      bar->ClearImageCache();
  }
}

void ScrollableBox::SetPos(RECT rect) {
  // Read before the layout, which may change the range. A box at 100 of 100 whose content grows to
  // a range of 140 would otherwise no longer look as if it stood at the end.
  bool at_end = hold_end_ && HasVerticalScrollRange() &&
                vertical_bar_->GetScrollPos() == vertical_bar_->GetScrollRange();
  ArrangeContent(rect);
  if (at_end && HasVerticalScrollRange())
    EndDown(false, false);
}

void ScrollableBox::ArrangeContent(RECT rect) {
  Control::SetPos(rect);
  RECT padding = layout_->GetPadding();
  RECT inner = {rect.left + padding.left, rect.top + padding.top, rect.right - padding.right,
                rect.bottom - padding.bottom};
  SIZE required = LayoutItems(inner);
  ProcessVScrollBar(rect, required.cy);
  ProcessHScrollBar(rect, required.cx);
}

SIZE ScrollableBox::LayoutItems(RECT rect) {
  if (items_.empty())
    return {0, 0};
  // Bars that do not float take their room from the items, which is why a range that appears or
  // goes calls for another layout.
  if (!bars_float_ && HasVerticalScrollRange())
    rect.right -= vertical_bar_->GetFixedWidth();
  if (!bars_float_ && HasHorizontalScrollRange())
    rect.bottom -= horizontal_bar_->GetFixedHeight();
  SIZE required = layout_->ArrangeChild(items_, rect);
  RebuildItemOffsets();
  return required;
}

void ScrollableBox::RebuildItemOffsets() {
  auto rebuild = [this](bool vertical) {
    item_offsets_.clear();
    int offset = 0;
    for (size_t index = 0; index < items_.size(); ++index) {
      // An offset is the sum of the sizes and margins before the item: heights 20, 30 and 40 with
      // a margin of 5 give 0, 25 and 60.
      item_offsets_.push_back(offset);
      RECT pos = items_[index]->GetPos();
      offset += (vertical ? Height(pos) : Width(pos)) + layout_->GetChildMargin();
    }
  };
  if (HasVerticalScrollRange())
    rebuild(true);
  if (HasHorizontalScrollRange())
    rebuild(false);
}

void ScrollableBox::ProcessVScrollBar(RECT rect, int required_height) {
  if (!vertical_bar_)
    return;
  RECT padding = layout_->GetPadding();
  int view = Height(rect) - padding.top - padding.bottom;
  // The bar sits at the outer edge and is moved in by bar_padding_, whereas the view is reduced by
  // the layout's own padding.
  RECT bar_rect{rect.right - bar_padding_.right - vertical_bar_->GetFixedWidth(),
                rect.top + bar_padding_.top, rect.right - bar_padding_.right,
                rect.bottom - bar_padding_.bottom};
  ProcessScrollBar(*vertical_bar_, view, required_height, bar_rect);
}

void ScrollableBox::ProcessHScrollBar(RECT rect, int required_width) {
  if (!horizontal_bar_)
    return;
  RECT padding = layout_->GetPadding();
  int view = Width(rect) - padding.left - padding.right;
  RECT bar_rect{rect.left + bar_padding_.left,
                rect.bottom - bar_padding_.bottom - horizontal_bar_->GetFixedHeight(),
                rect.right - bar_padding_.right, rect.bottom - bar_padding_.bottom};
  ProcessScrollBar(*horizontal_bar_, view, required_width, bar_rect);
}

// One axis: a range appears (and the box lays out again with the bar), goes, or follows the
// content.
void ScrollableBox::ProcessScrollBar(ScrollBar& bar, int view, int required, RECT bar_rect) {
  if (required > view && bar.GetScrollRange() == 0) {
    // Content of 500 in a view of 300 gives a range of 200.
    bar.SetScrollRange(required - view);
    bar.SetScrollPos(0);
    // The items are laid out again beside the new bar and may then fit. The flag keeps the nested
    // pass from removing the range for that reason; otherwise the bar would appear and vanish in
    // endless recursion.
    re_entry_ = true;
    SetPos(GetPos());
    re_entry_ = false;
    return;
  }
  if (bar.GetScrollRange() == 0)
    return;
  int overflow = required - view;
  if (overflow <= 0 && !re_entry_) {
    // The range is cleared before SetPos so that the new layout gives the items back the room of
    // the bar.
    bar.SetScrollPos(0);
    bar.SetScrollRange(0);
    bar.SetVisible(false);
    SetPos(GetPos());
    return;
  }
  // Done even when the range stays the same, since the box itself may have moved or changed size.
  bar.SetPos(bar_rect);
  int64_t range = std::abs(overflow);
  if (bar.GetScrollRange() == range)
    return;
  int64_t old_position = bar.GetScrollPos();
  bar.SetScrollRange(range);
  if (bar.GetScrollRange() == 0)
    bar.SetScrollPos(0);
  // A shrinking range can pull the position along: 180 of 200 becomes 150 when the range drops to
  // 150. The items then need a layout for the new position, and that pass stops at the range test
  // if their size is unchanged.
  if (bar.GetScrollPos() != old_position)
    SetPos(GetPos());
}

void ScrollableBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  bool flag = value == L"true";
  if (name == L"vscrollbar") {
    EnableScrollBar(flag, horizontal_bar_ != nullptr);
  } else if (name == L"vscrollbarstyle") {
    // Creates the bar if needed, so there is one to take the style, and leaves the other bar as it
    // is.
    EnableScrollBar(true, horizontal_bar_ != nullptr);
    vertical_bar_->ApplyAttributeList(value);
  } else if (name == L"hscrollbar") {
    EnableScrollBar(vertical_bar_ != nullptr, flag);
  } else if (name == L"hscrollbarstyle") {
    EnableScrollBar(vertical_bar_ != nullptr, true);
    horizontal_bar_->ApplyAttributeList(value);
  } else if (name == L"scrollbarpadding") {
    RECT padding = {0, 0, 0, 0};
    // Parsed into a local rectangle, so a malformed value leaves the current padding alone.
    if (ParseRect(value, padding)) {
      DpiScale::GetInstance().ScaleRect(padding);
      bar_padding_ = padding;
    }
  } else if (name == L"vscrollunit") {
    vertical_unit_ = DpiScale::GetInstance().ScaleInt(ParseInt(value));
  } else if (name == L"hscrollunit") {
    horizontal_unit_ = DpiScale::GetInstance().ScaleInt(ParseInt(value));
  } else if (name == L"scrollbarfloat") {
    bars_float_ = flag;
  } else if (name == L"defaultdisplayscrollbar") {
    default_display_bar_ = flag;
  } else if (name == L"holdend") {
    hold_end_ = flag;
  } else {
    Box::SetAttribute(name, value);
  }
}

}  // namespace ui
