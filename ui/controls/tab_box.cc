/*
 * Keeps selected_ naming the one child on show while pages come, go and switch. Add and AddAt let
 * Box take the child first, then hide it through SettleAdded unless it is the selection; Remove
 * falls back to page 0 or shifts the index down. SelectItem stores the new index, walks the
 * children to show one and hide the others, and raises kEventSelect last. With fade_switch_ on,
 * the old page slides out and is hidden only when its animation completes.
 */
#include "ui/controls/tab_box.h"

#include <cwchar>

#include "ui/framework/animation_manager.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

constexpr double kSlideSpeedUpFactor = 0.015;

// A box has a second switch for its children, set together with its own so that the content of a
// hidden page is covered too.
void SetMouseReachable(Control* item, bool reachable) {
  item->SetMouseEnabled(reachable);
  if (Box* box = dynamic_cast<Box*>(item))
    box->SetMouseChildEnabled(reachable);
}

}  // namespace

TabBox::TabBox(Layout* layout) : Box(layout) {}

// "selectedid" only stores the index and shows nothing itself. Set to 2 before any child exists,
// it makes Add hide children 0 and 1 and leave child 2 shown.
void TabBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"selectedid")
    selected_ = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
  else if (name == L"fadeswitch")
    fade_switch_ = value == L"true";
  else
    Box::SetAttribute(name, value);
}

void TabBox::HideControl(Control* item) {
  SetMouseReachable(item, false);
  item->SetAlpha(0);
  item->Invalidate();
}

void TabBox::HideItem(int index) {
  if (Control* item = GetItemAt(index))
    HideControl(item);
}

void TabBox::ShowItem(Control* item) {
  if (!fade_switch_)
    item->SetFadeVisible(true);
  SetMouseReachable(item, true);
  item->SetAlpha(255);
  item->Invalidate();
}

void TabBox::SettleAdded(Control* control, int index) {
  if (index == selected_ && control->IsVisible())
    return;
  if (!fade_switch_)
    control->SetFadeVisible(false);
  HideControl(control);
}

bool TabBox::Add(Control* control) {
  // Box::Add goes through the virtual AddAt, whose insertion rules are not an append's.
  if (!Box::AddAt(control, GetCount()))
    return false;
  // Without a selection the first visible child becomes the selected one; a preset index is left
  // alone and, unlike in AddAt, never shifted.
  int index = GetItemIndex(control);
  if (selected_ == -1 && control->IsVisible())
    selected_ = index;
  SettleAdded(control, index);
  return true;
}

bool TabBox::AddAt(Control* control, int index) {
  if (!Box::AddAt(control, index))
    return false;
  if (selected_ == -1 && control->IsVisible()) {
    selected_ = index;
    return true;
  }
  bool before_selected = index <= selected_;
  // The new child may sit at the index selected_ still holds for the old page, so -1 is passed to
  // get it hidden. With page 1 selected, an insertion at 1 hides the newcomer and selected_
  // becomes 2.
  SettleAdded(control, -1);
  // The selected index keeps naming the same child.
  if (before_selected)
    ++selected_;
  return true;
}

bool TabBox::Remove(Control* control) {
  if (!control)
    return false;
  // Read before Box::Remove, after which the child has no index to compare with selected_.
  int index = GetItemIndex(control);
  if (!Box::Remove(control))
    return false;
  if (index == selected_) {
    if (GetCount() == 0) {
      selected_ = -1;
    } else {
      selected_ = 0;
      ShowItem(GetItemAt(0));
    }
    ArrangeAncestor();
  } else if (index < selected_) {
    --selected_;
  }
  return true;
}

bool TabBox::RemoveAt(int index) {
  Control* item = GetItemAt(index);
  return item && Remove(item);
}

void TabBox::RemoveAll() {
  selected_ = -1;
  Box::RemoveAll();
  ArrangeAncestor();
}

bool TabBox::SelectItem(int index) {
  if (index < 0 || index >= GetCount())
    return false;
  if (index == selected_)
    return true;
  int old = selected_;
  selected_ = index;
  // Moving back brings the new page in from the left and sends the old one to the right.
  bool backward = index < old;
  for (int i = 0; i < GetCount(); ++i) {
    Control* item = GetItemAt(i);
    if (i == index) {
      ShowItem(item);
      if (fade_switch_)
        SlideIn(item, backward);
    } else if (i == old && fade_switch_) {
      SlideOut(old, backward);
    } else {
      HideControl(item);
      if (!fade_switch_)
        item->SetFadeVisible(false);
    }
  }
  if (!window_)
    return true;
  // Moving the focus may run handlers that destroy this box, so the event is sent only while the
  // weak flag lives.
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  window_->SetNextTabControl(true);
  if (!alive.expired())
    SendEvent(kEventSelect, index, old);
  return true;
}

void TabBox::SlideIn(Control* item, bool from_left) {
  int width = GetPos(true).right - GetPos(true).left;
  AnimationPlayer* player = item->GetAnimationManager().SetFadeInOutX(true, true);
  player->SetStartValue(from_left ? width : -width);
  player->SetEndValue(0);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  player->StartPlay();
}

void TabBox::SlideOut(int index, bool to_right) {
  int width = GetPos(true).right - GetPos(true).left;
  AnimationPlayer* player = GetItemAt(index)->GetAnimationManager().SetFadeInOutX(true, true);
  player->SetStartValue(0);
  player->SetEndValue(to_right ? -width : width);
  player->SetSpeedUpFactor(kSlideSpeedUpFactor);
  Control* item = GetItemAt(index);
  // A page selected again while it slid out, or removed meanwhile, must not be hidden.
  player->SetCompleteCallback(ToWeakCallback([this, item] {
    // Looked up again at the end of the slide, since insertions and removals may have changed the
    // index meanwhile.
    int now = GetItemIndex(item);
    if (now >= 0 && now != selected_)
      HideItem(now);
  }));
  player->StartPlay();
}

}  // namespace ui
