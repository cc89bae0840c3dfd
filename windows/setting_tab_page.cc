#include "windows/setting_tab_page.h"

namespace SettingComponents {

namespace {

ui::Control* FindBelow(const ui::Box& box, const std::wstring& name) {
  for (int i = 0; i < box.GetCount(); ++i) {
    ui::Control* item = box.GetItemAt(i);
    if (!item)
      continue;
    if (item->GetName() == name)
      return item;
    if (auto* inner = dynamic_cast<ui::Box*>(item))
      if (ui::Control* found = FindBelow(*inner, name))
        return found;
  }
  return nullptr;
}

}  // namespace

void TabPage::InitPage(const std::wstring& name, SettingForm* owner) {
  SetName(name);
  form = owner;
}

void TabPage::ReleaseControls() {
  form = nullptr;
}

ui::Control* TabPage::FindPageControl(const std::wstring& name) const {
  return FindBelow(*this, name);
}

}  // namespace SettingComponents
