#pragma once

// The drop-down selector: shows the text of its selected entry and, when activated, opens its
// list of entries in a popup window under (or above) itself; choosing an entry closes the popup
// and raises kEventSelect (wParam the index, lParam -1). Entries are list elements put in with
// Add; they live in the combo's own list box, which moves into the popup while it is open.
//
// Entries belong to the combo as children belong to a box: with auto-destroy on (the default)
// an entry removed through Remove, RemoveAt or RemoveAll is deleted, and the entries left are
// deleted with the combo; with the combo's auto-destroy off the caller keeps them. The list
// itself never deletes them. Lives on the UI thread.

#include <memory>
#include <string>

#include "ui/framework/box.h"

namespace ui {

class CComboWnd;
class ListBox;

class Combo : public Box {
 public:
  Combo();
  ~Combo() override;

  ListBox* GetListBox() const { return list_.get(); }
  int GetCurSel() const { return current_selection_; }
  // Selects without opening and without events; false, changing nothing, for the current index
  // or an index the list cannot select.
  bool SelectItem(int index);
  // The list's kEventSelect: closes the popup and takes over the list's selection.
  bool OnListSelect(EventArgs* args);

  // Opens the popup; nothing while one is open.
  void Activate() override;
  // Closes the open popup.
  void Deactivate() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

  // Entries: these go to the list.
  int GetCount() const override;
  bool Add(Control* control) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  // The combo's own children, counted apart from the entries.
  bool AddAt(Control* control, int index) override;
  Control* GetItemAt(int index) const override;
  bool SetItemIndex(Control* control, int index) override;
  int FindSelectable(int index, bool forward = true) const override;

  // (0, 150) by default; a width of 0 means the combo's width.
  SIZE GetDropBoxSize() const { return drop_box_size_; }
  const std::wstring& GetDropBoxAttributes() const { return drop_box_attributes_; }
  bool IsPopupTop() const { return popup_top_; }
  CComboWnd* GetPopup() const { return popup_; }
  // Called by the popup at its end.
  void OnPopupGone();

 protected:
  void PaintText(IRenderContext* context) override;

 private:
  int OwnCount() const { return static_cast<int>(items_.size()); }
  // Deletes (or hands back) an entry that has left the list.
  void ReleaseEntry(Control* entry);
  void PostCloseToPopup();

  CComboWnd* popup_ = nullptr;
  std::unique_ptr<ListBox> list_;
  int current_selection_ = -1;
  SIZE drop_box_size_ = {0, 150};
  std::wstring drop_box_attributes_;
  bool popup_top_ = false;
};

}  // namespace ui
