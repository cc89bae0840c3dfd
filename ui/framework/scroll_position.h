#pragma once

// What the framework asks of a box whose children scroll: whether a bar has a range and where
// the bars stand. The scrollable box implements it; descendants move by its position.

#include "platform/win32/windows_types.h"

namespace ui {

class ScrollPosition {
 public:
  virtual ~ScrollPosition() = default;
  virtual bool HasVerticalScrollRange() const = 0;
  virtual bool HasHorizontalScrollRange() const = 0;
  // (horizontal, vertical) positions; 0 for a missing bar or one without range.
  virtual SIZE GetScrollPos() const = 0;
};

}  // namespace ui
