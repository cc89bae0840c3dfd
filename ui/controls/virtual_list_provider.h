#pragma once

// What a virtual list asks of the code that owns its data: new row controls, the content of a
// row for a data index, and how many data rows there are.

namespace ui {

class Control;

class VirtualListProvider {
 public:
  virtual ~VirtualListProvider() = default;

  // A new row control; the list takes it as an item and owns it.
  virtual Control* CreateElement() = 0;
  // Shows the data of `index` in a row made by CreateElement.
  virtual void FillElement(Control* control, int index) = 0;
  virtual int GetElementCount() = 0;
};

}  // namespace ui
