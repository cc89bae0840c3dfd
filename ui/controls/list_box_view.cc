/*
 * Works out how far the list must scroll to show a rectangle or an item, and turns keys and the
 * wheel into moves of the selection. Item positions are in content coordinates, so the scroll
 * position is taken off them, or added to the view's edge, before the two are compared. A key
 * press runs through SelectNearest to SelectItem, which calls EnsureVisible for the new item.
 */
#include "platform/win32/input_api.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/scroll_bar.h"
#include "ui/framework/layout.h"

namespace ui {

namespace {

bool IsListMouseEvent(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

// How far the view must move so that [low, high) shows in [view_low, view_high); the far edge
// wins when the span is larger than the view.
LONG Shift(LONG low, LONG high, LONG view_low, LONG view_high) {
  LONG shift = 0;
  if (low < view_low)
    shift = low - view_low;
  // Replaces the first shift instead of adding to it: [-10, 150) in a view of [0, 100) gives -10
  // first, then 50.
  if (high > view_high)
    shift = high - view_high;
  return shift;
}

}  // namespace

RECT ListBox::ViewRect() const {
  RECT view = GetPos();
  RECT padding = GetLayout()->GetPadding();
  view.left += padding.left;
  view.top += padding.top;
  view.right -= padding.right;
  view.bottom -= padding.bottom;
  ScrollBar* bar = GetHorizontalScrollBar();
  if (bar && bar->IsVisible())
    view.bottom -= bar->GetFixedHeight();
  return view;
}

void ListBox::EnsureVisible(const RECT& rect) {
  SIZE scroll = GetScrollPos();
  // An item at 500 to 530 with the list scrolled by 450 shows at 50 to 80.
  RECT moved = {rect.left - scroll.cx, rect.top - scroll.cy, rect.right - scroll.cx,
                rect.bottom - scroll.cy};
  RECT view = ViewRect();
  LONG dx = Shift(moved.left, moved.right, view.left, view.right);
  LONG dy = Shift(moved.top, moved.bottom, view.top, view.bottom);
  if (dx == 0 && dy == 0) {
    // Already shown here: the list holding this one may still have to scroll.
    auto* holder = dynamic_cast<ListContainerElement*>(GetParent());
    // This list's scroll is already taken off, which leaves the rectangle in the outer list's
    // content coordinates.
    if (holder && holder->GetOwner())
      holder->GetOwner()->EnsureVisible(moved);
    return;
  }
  SetScrollPos({scroll.cx + dx, scroll.cy + dy});
}

bool ListBox::ScrollItemToTop(Control* control) {
  if (GetItemIndex(control) < 0 || GetScrollRange().cy == 0)
    return false;
  // The item's offset within the content is also the scroll position that puts it at the top: item
  // at 240, list at 20, padding 4, so 216.
  int distance = control->GetPos().top - (GetPos().top + GetLayout()->GetPadding().top);
  if (distance < 0)
    return false;
  SetScrollPos({GetScrollPos().cx, distance});
  return true;
}

bool ListBox::ScrollItemToTopByName(const std::wstring& name) {
  for (Control* item : items_) {
    if (item->GetName() == name)
      return ScrollItemToTop(item);
  }
  return false;
}

Control* ListBox::GetTopItem() {
  // The view's upper edge in content coordinates, to match the unscrolled item positions.
  int top = GetPos().top + GetLayout()->GetPadding().top + GetScrollPos().cy;
  for (Control* item : items_) {
    if (item->IsVisible() && !item->IsFloat() && item->GetPos().bottom >= top)
      return item;
  }
  return nullptr;
}

bool ListBox::SelectNearest(int index, bool forward) {
  SelectItem(FindSelectable(index, forward), true, true);
  // True even when nothing could be selected, so the key or wheel turn does not go on to the base
  // class.
  return true;
}

bool ListBox::HandleEvent(EventArgs& args) {
  // With the mouse switched off the list lets mouse events through to its parent; without a parent
  // the base class takes them.
  if (IsListMouseEvent(args.Type) && !IsMouseEnabled()) {
    if (!GetParent())
      return ScrollableBox::HandleEvent(args);
    GetParent()->DispatchEvent(args);
    return false;
  }
  switch (args.Type) {
    case kEventKeyDown:
      switch (args.WParam) {
        case VK_END:
          return SelectNearest(GetCount() - 1, false);
        case VK_HOME:
          return SelectNearest(0, false);
        case VK_UP:
          return SelectNearest(selected_ - 1, false);
        case VK_DOWN:
          return SelectNearest(selected_ + 1, true);
        default:
          break;
      }
      break;
    case kEventButtonDown:
    case kEventButtonUp:
      return true;
    case kEventScrollWheel:
      if (!scroll_select_)
        break;
      // WParam is unsigned, so without the cast a negative wheel turn would look like a large
      // positive one. Positive moves to the previous item, the rest to the next.
      if (static_cast<LONG_PTR>(args.WParam) <= 0)
        return SelectNearest(selected_ + 1, true);
      return SelectNearest(selected_ - 1, false);
    default:
      break;
  }
  return ScrollableBox::HandleEvent(args);
}

bool ListBox::ButtonDown(EventArgs& args) {
  bool handled = false;
  if (IsEnabled())
    handled = ScrollableBox::ButtonDown(args);
  // Runs for a disabled list too, so a press stops a line scroll either way.
  StopScroll();
  return handled;
}

}  // namespace ui
