/*
 * Lets a virtual list place its own rows, unforced, and reports its full data height; any other
 * owner gets the VLayout result.
 */
#include "ui/controls/virtual_layout.h"

#include "ui/controls/virtual_list_box.h"

namespace ui {

SIZE VirtualLayout::ArrangeChild(const std::vector<Control*>& items, RECT rect) {
  auto* list = dynamic_cast<VirtualListBox*>(GetOwner());
  if (!list || !list->IsVirtual())
    return VLayout::ArrangeChild(items, rect);
  list->ReArrangeChild(false);
  return {rect.right - rect.left, list->GetContentHeight()};
}

}  // namespace ui
