/*
 * Finds the dot's button once by name and keeps the pointer.
 */
#include "windows/scroll_dot.h"

#include "windows/element_lookup.h"

namespace MainComponents {

void ScrollDot::InitElement() {
  btn_dot_ = FindControlBelow(*this, L"btn_dot");
}

}  // namespace MainComponents
