#pragma once

// Small controls and helpers for the box and layout tests: children of a given size, a control
// that reports its deletion.

#include <array>
#include <memory>
#include <vector>

#include "ui/framework/control.h"

namespace layout_test {

inline std::array<int, 4> Edges(const RECT& rect) {
  return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
          static_cast<int>(rect.bottom)};
}

inline ui::Control* SetSize(ui::Control* control, int width, int height) {
  control->SetFixedWidth(width, false, false);
  control->SetFixedHeight(height, false);
  return control;
}

inline ui::Control* NewSized(int width, int height) {
  return SetSize(new ui::Control, width, height);
}

// Sets *deleted when it is destroyed.
class DeletionProbe : public ui::Control {
 public:
  explicit DeletionProbe(bool* deleted) : deleted_(deleted) {}
  ~DeletionProbe() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// Children handed to a layout directly, owned by the test.
class Children {
 public:
  template <typename ControlType>
  ControlType* Add(std::unique_ptr<ControlType> control) {
    ControlType* raw = control.get();
    owned_.push_back(std::move(control));
    items_.push_back(raw);
    return raw;
  }
  ui::Control* Add(int width, int height) {
    return Add(std::unique_ptr<ui::Control>(NewSized(width, height)));
  }
  ui::Control* at(size_t index) const { return items_[index]; }
  const std::vector<ui::Control*>& items() const { return items_; }

 private:
  std::vector<std::unique_ptr<ui::Control>> owned_;
  std::vector<ui::Control*> items_;
};

}  // namespace layout_test
