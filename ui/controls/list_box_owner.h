#pragma once

// What a list element needs of the list that holds it: selection by index, the list's event
// handling, scrolling a rectangle into view and stopping a running line scroll.

#include "platform/win32/windows_types.h"
#include "ui/framework/event_args.h"

namespace ui {

class IListOwner {
 public:
  virtual ~IListOwner() = default;

  virtual int GetCurSel() const = 0;
  // False, with nothing selected, for an index that is not a visible, enabled list element.
  virtual bool SelectItem(int index, bool take_focus, bool trigger) = 0;
  virtual void DispatchEvent(EventArgs& args) = 0;
  // The rectangle is in content coordinates.
  virtual void EnsureVisible(const RECT& rect) = 0;
  virtual void StopScroll() = 0;
};

}  // namespace ui
