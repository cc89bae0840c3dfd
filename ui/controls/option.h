#pragma once

// A check box that belongs to a named group of its window: selecting one member deselects every
// other, as radio buttons do. Made on a control ("Option") or on a box ("OptionBox"); both may
// share a group. Lives on the UI thread.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/check_box.h"
#include "ui/controls/option_group_member.h"

namespace ui {

template <typename InheritBaseClass>
class OptionTemplate : public CheckBoxTemplate<InheritBaseClass>, public OptionGroupMember {
 public:
  OptionTemplate() = default;
  ~OptionTemplate() override {
    if (!group_.empty() && this->GetWindow())
      this->GetWindow()->RemoveOptionGroup(group_, this);
  }

  virtual std::wstring GetGroup() const { return group_; }

  virtual void SetGroup(const std::wstring& name) {
    if (!name.empty() && name == group_)
      return;
    if (name.empty() && group_.empty())
      return;
    Window* window = this->GetWindow();
    if (!group_.empty() && window)
      window->RemoveOptionGroup(group_, this);
    group_ = name;
    if (!group_.empty() && window)
      window->AddOptionGroup(group_, this);
    Selected(this->selected_, true);
  }

  // Every selection in a window deselects the rest of the group, even members already
  // deselected, and a deselection always raises kEventUnselect.
  void Selected(bool select, bool trigger) override {
    this->selected_ = select;
    if (this->GetWindow()) {
      std::weak_ptr<tbase::WeakFlag> alive = this->GetWeakFlag();
      if (select && !DeselectOthers(trigger, alive))
        return;
      if (select && trigger)
        this->SendEvent(kEventSelect);
      if (!select)
        this->SendEvent(kEventUnselect);
      if (alive.expired())
        return;
    }
    this->Invalidate();
  }

  void DeselectByGroup(bool trigger) override { Selected(false, trigger); }

  void SetWindowAndParent(Window* window, Box* parent, bool init) override {
    Window* old_window = this->GetWindow();
    CheckBoxTemplate<InheritBaseClass>::SetWindowAndParent(window, parent, init);
    // The old window's list must not keep an option that now lives elsewhere.
    if (old_window && old_window != window && !group_.empty())
      old_window->RemoveOptionGroup(group_, this);
    if (init && !group_.empty() && window)
      window->AddOptionGroup(group_, this);
  }

  void Activate() override {
    if (!this->IsActivatable())
      return;
    if (this->GetWindow()) {
      std::weak_ptr<tbase::WeakFlag> alive = this->GetWeakFlag();
      this->SendEvent(kEventClick);
      if (alive.expired() || !this->IsActivatable())
        return;
    }
    Selected(true, true);
  }

  void SetAttribute(const std::wstring& name, const std::wstring& value) override {
    if (name == L"group") {
      SetGroup(value);
      return;
    }
    CheckBoxTemplate<InheritBaseClass>::SetAttribute(name, value);
  }

 private:
  // False when this option died in a handler. A handler may change the group, so each member is
  // looked up again before it is told.
  bool DeselectOthers(bool trigger, const std::weak_ptr<tbase::WeakFlag>& alive) {
    if (group_.empty())
      return true;
    std::vector<Control*>* members = this->GetWindow()->GetOptionGroup(group_);
    if (!members)
      return true;
    std::vector<Control*> snapshot = *members;
    for (Control* member : snapshot) {
      if (member == this || !IsStillMember(member))
        continue;
      if (OptionGroupMember* option = AsOptionGroupMember(member))
        option->DeselectByGroup(trigger);
      if (alive.expired())
        return false;
    }
    return true;
  }

  bool IsStillMember(Control* member) const {
    Window* window = this->GetWindow();
    std::vector<Control*>* members = window ? window->GetOptionGroup(group_) : nullptr;
    return members && std::find(members->begin(), members->end(), member) != members->end();
  }

  std::wstring group_;
};

using Option = OptionTemplate<Control>;
using OptionBox = OptionTemplate<Box>;

}  // namespace ui
