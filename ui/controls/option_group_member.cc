/*
 * Finds a control's group interface by run-time cast, null without one.
 */
#include "ui/controls/option_group_member.h"

#include "ui/framework/control.h"

namespace ui {

OptionGroupMember* AsOptionGroupMember(Control* control) {
  return dynamic_cast<OptionGroupMember*>(control);
}

}  // namespace ui
