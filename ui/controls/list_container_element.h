#pragma once

// The selectable row of a list box: a box-based option that knows its index in the list and
// asks the list to select it. Lives on the UI thread.

#include "ui/controls/list_box_owner.h"
#include "ui/controls/option.h"
#include "ui/framework/selectable_item.h"

namespace ui {

class ListContainerElement : public OptionTemplate<Box>, public SelectableItem {
 public:
  ListContainerElement();

  void SetFadeVisible(bool visible) override;
  // Selection goes through the owner; deselection happens only there.
  void Selected(bool select, bool trigger) override;

  // The option's own selection, which the owner runs once it has taken the index.
  void SelectAsOption(bool trigger) { OptionTemplate<Box>::Selected(true, trigger); }
  // The owner clears the flag itself and tells the element.
  void ClearSelectedFlag() { selected_ = false; }
  void InvokeDoubleClickEvent();

  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  IListOwner* GetOwner() const { return owner_; }
  void SetOwner(IListOwner* owner) { owner_ = owner; }

 protected:
  bool HandleEvent(EventArgs& args) override;

 private:
  // False when the element died in a handler.
  bool RaiseMenu();

  int index_ = -1;
  IListOwner* owner_ = nullptr;
};

}  // namespace ui
