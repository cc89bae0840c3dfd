/*
 * Compares each item before descending into it, so the earliest match in skin order wins; the
 * starting box itself is not compared.
 */
#include "windows/element_lookup.h"

namespace MainComponents {

ui::Control* FindControlBelow(const ui::Box& box, const std::wstring& name) {
  for (int i = 0; i < box.GetCount(); ++i) {
    ui::Control* item = box.GetItemAt(i);
    if (!item)
      continue;
    if (item->GetName() == name)
      return item;
    auto* inner = dynamic_cast<ui::Box*>(item);
    if (!inner)
      continue;
    if (ui::Control* found = FindControlBelow(*inner, name))
      return found;
  }
  return nullptr;
}

}  // namespace MainComponents
