#include "windows/setting_tab_page.h"

#include "windows/element_lookup.h"

namespace SettingComponents {

void TabPage::InitPage(const std::wstring& name, SettingForm* owner) {
  SetName(name);
  form = owner;
}

void TabPage::ReleaseControls() {
  form = nullptr;
}

ui::Control* TabPage::FindPageControl(const std::wstring& name) const {
  return MainComponents::FindControlBelow(*this, name);
}

}  // namespace SettingComponents
