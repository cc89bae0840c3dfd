#include "ui/framework/control.h"

namespace ui {

void Control::SetAttribute(const std::wstring& /*name*/, const std::wstring& /*value*/) {}

void Control::ApplyAttributeList(const std::wstring& /*list*/) {}

void Control::ApplyClass(const std::wstring& /*names*/) {}

bool Control::OnApplyAttributeList(const std::wstring& /*receiver*/, const std::wstring& /*list*/) {
  return true;
}

void Control::SetStateColor(ControlStateType state, const std::wstring& name) {
  state_colours_[state] = name;
}

void Control::SetBkImage(const std::wstring& text) {
  background_image_.file_name = text;
}

void Control::SetBorderRound(SIZE round) {
  border_round_ = round;
}

}  // namespace ui
