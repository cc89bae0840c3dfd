#pragma once

// Finding a named control inside one list element or page: the window's name map keeps only one
// control per name, and every element of a list carries the same names. UI thread.

#include <string>

#include "ui/framework/box.h"

namespace MainComponents {

// The first control below the box (depth first) with the name, or null.
ui::Control* FindControlBelow(const ui::Box& box, const std::wstring& name);

template <typename T>
T* FindControlBelowAs(const ui::Box& box, const std::wstring& name) {
  return dynamic_cast<T*>(FindControlBelow(box, name));
}

}  // namespace MainComponents
