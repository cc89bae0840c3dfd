#pragma once

// Positions the children of one box inside its content rectangle (the box's position less the
// padding) and tells the box how large its children want it to be. The base layout places every
// child on its own by margin and alignment. Lives on the UI thread.

#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

namespace ui {

class Box;
class Control;

class Layout {
 public:
  Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  virtual ~Layout() = default;

  void SetOwner(Box* owner) { owner_ = owner; }
  Box* GetOwner() const { return owner_; }

  // True when the layout took the word.
  virtual bool SetAttribute(const std::wstring& name, const std::wstring& value);
  // Positions the children inside rect and returns the size their arrangement needs.
  virtual SIZE ArrangeChild(const std::vector<Control*>& items, RECT rect);
  // The size, padding included, the children want of an available size less the padding.
  virtual SIZE FitSizeToChildren(const std::vector<Control*>& items, SIZE available);
  virtual RECT GetPadding() const { return padding_; }
  virtual void SetPadding(RECT padding, bool need_dpi_scale = true);
  virtual int GetChildMargin() const { return child_margin_; }
  virtual void SetChildMargin(int margin);

  // Places one control on its own inside rect by its margin and alignment.
  static SIZE SetFloatPos(Control* control, RECT rect);

 protected:
  // A control's own bounds applied to a size; a negative maximum width means no maximum.
  static int ClampWidth(const Control* control, int width);
  static int ClampHeight(const Control* control, int height);
  // Visible and not floating: the children that stacks and grids give room to.
  static bool IsCounted(const Control* control);
  // Asks the owner, if there is one yet, to lay its children out again.
  void ArrangeOwner();

  RECT padding_ = {0, 0, 0, 0};
  int child_margin_ = 0;
  Box* owner_ = nullptr;
};

}  // namespace ui
