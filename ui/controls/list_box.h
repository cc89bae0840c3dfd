#pragma once

// A scrollable box of list elements with one current selection, moved by clicks, the arrow,
// Home and End keys and, with "scrollselect", the wheel; the selected element is scrolled into
// view. Keeps each element's index in step with its place. Lives on the UI thread.

#include <string>

#include "ui/controls/list_box_owner.h"
#include "ui/controls/scrollable_box.h"

namespace ui {

class ListContainerElement;

class ListBox : public ScrollableBox, public IListOwner {
 public:
  explicit ListBox(Layout* layout);

  // False when the control is not an item, nothing can scroll, or the item lies above the top.
  virtual bool ScrollItemToTop(Control* control);
  virtual bool ScrollItemToTopByName(const std::wstring& name);
  // The first visible, non-floating item reaching into the view; null when none.
  virtual Control* GetTopItem();

  // IListOwner.
  int GetCurSel() const override { return selected_; }
  bool SelectItem(int index, bool take_focus, bool trigger) override;
  void DispatchEvent(EventArgs& args) override;
  void EnsureVisible(const RECT& rect) override;
  void StopScroll() override;

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  bool SetItemIndex(Control* control, int index) override;
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  bool IsScrollSelect() const { return scroll_select_; }
  void SetScrollSelect(bool value) { scroll_select_ = value; }
  bool IsSelectNextOnRemove() const { return select_next_on_remove_; }
  void SetSelectNextOnRemove(bool value) { select_next_on_remove_ = value; }

 protected:
  bool HandleEvent(EventArgs& args) override;
  bool ButtonDown(EventArgs& args) override;

 private:
  // Clears the current selection, telling its element.
  void ClearSelection();
  // Each item from `first` to `last` learns its position.
  void RenumberItems(int first, int last);
  // The list's rectangle less the layout padding and a visible horizontal bar.
  RECT ViewRect() const;
  bool SelectNearest(int index, bool forward);

  bool scroll_select_ = false;
  int selected_ = -1;
  bool select_next_on_remove_ = true;
};

}  // namespace ui
