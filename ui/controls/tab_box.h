#pragma once

// A box that shows one of its children at a time. Every child stays built and laid out; the
// others are hidden, or with "fadeswitch" made transparent and deaf to the mouse while the
// pages slide sideways. Lives on the UI thread.

#include <string>

#include "ui/framework/box.h"

namespace ui {

class TabBox : public Box {
 public:
  // Takes the layout: plain for stacked pages, or a horizontal or vertical one.
  explicit TabBox(Layout* layout);

  // False for an index outside the children; true, changing nothing, for the selected one.
  bool SelectItem(int index);
  int GetCurSel() const { return selected_; }
  bool IsFadeSwitch() const { return fade_switch_; }
  // Transparent and deaf to the mouse; also invisible without the fade switch.
  void HideItem(int index);

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

 private:
  // Opaque and reachable by the mouse; also visible without the fade switch.
  void ShowItem(Control* item);
  void HideControl(Control* item);
  // The added child at `index` stays shown when it is the selected one, else it is hidden.
  void SettleAdded(Control* control, int index);
  void SlideIn(Control* item, bool from_left);
  void SlideOut(int index, bool to_right);

  int selected_ = -1;
  bool fade_switch_ = false;
};

}  // namespace ui
