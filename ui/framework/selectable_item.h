#pragma once

// Marks the controls a box may select among: the list elements. Box::FindSelectable picks only
// children that carry it.

namespace ui {

class SelectableItem {
 public:
  virtual ~SelectableItem() = default;
};

}  // namespace ui
