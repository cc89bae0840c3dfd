/*
 * Routes a row's selection, menu and mouse events through the list that owns it. Selected only
 * hands the row's index to the owner; the owner clears the old row and comes back through
 * SelectAsOption to mark this one. Without an owner, Selected does nothing.
 */
#include "ui/controls/list_container_element.h"

#include "platform/win32/input_api.h"

namespace ui {

namespace {

// Single line, vertically centred, ellipsis at the end, unclipped, left-aligned.
constexpr UINT kListElementTextStyle = 0x8124;

bool IsListMouseEvent(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

}  // namespace

ListContainerElement::ListContainerElement() {
  text_style_ = kListElementTextStyle;
  SetReceivePointerMsg(false);
}

void ListContainerElement::SetFadeVisible(bool visible) {
  OptionTemplate<Box>::SetFadeVisible(visible);
  if (IsVisible() || !selected_)
    return;
  // A row that is no longer visible must not stay selected: index -1 makes the owner drop its
  // selection without choosing another.
  selected_ = false;
  if (owner_)
    owner_->SelectItem(-1, false, true);
}

void ListContainerElement::Selected(bool select, bool trigger) {
  if (!IsEnabled() || !select || !owner_)
    return;
  owner_->SelectItem(index_, false, trigger);
}

void ListContainerElement::InvokeDoubleClickEvent() {
  if (GetWindow())
    SendEvent(kEventDoubleClick);
}

bool ListContainerElement::RaiseMenu() {
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // Selecting comes first, so that the menu's handler finds this row current in the list.
  Selected(true, true);
  if (alive.expired())
    return false;
  SendEvent(kEventMenu);
  if (alive.expired())
    return false;
  Invalidate();
  return true;
}

bool ListContainerElement::HandleEvent(EventArgs& args) {
  if (IsListMouseEvent(args.Type) && !IsMouseEnabled()) {
    if (owner_) {
      // Goes straight to the list, past any boxes between the row and it.
      owner_->DispatchEvent(args);
      return false;
    }
    return Control::HandleEvent(args);
  }
  if (args.Type == kEventInternalDoubleClick) {
    if (IsActivatable())
      InvokeDoubleClickEvent();
    return true;
  }
  if (args.Type == kEventKeyDown && IsEnabled() && args.KeyChar == VK_RETURN) {
    if (IsActivatable() && GetWindow())
      SendEvent(kEventReturn);
    // Return is used up here even when the row cannot be activated.
    return true;
  }
  if (args.Type == kEventInternalMenu && IsEnabled()) {
    RaiseMenu();
    return true;
  }
  return OptionTemplate<Box>::HandleEvent(args);
}

}  // namespace ui
