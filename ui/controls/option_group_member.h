#pragma once

// What an option group asks of each of its members, whichever base the option is made on, so that
// one group may hold "Option" and "OptionBox" controls alike. A group entry that is not a member
// (put there by other code) is passed over.

#include <string>

namespace ui {

class Control;

class OptionGroupMember {
 public:
  virtual ~OptionGroupMember() = default;
  // Another member of the group was selected.
  virtual void DeselectByGroup(bool trigger) = 0;
};

// The group member a group entry is, or null.
OptionGroupMember* AsOptionGroupMember(Control* control);

}  // namespace ui
