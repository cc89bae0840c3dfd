#pragma once

// The settings window's "Version Info" page: the launcher's and the game's versions with their
// update buttons, which start a check and close the window as a cancel, and the agreement and
// privacy links of the regional configuration. UI thread.

#include <string>

#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "windows/setting_tab_page.h"

namespace SettingComponents {

class TabPageVersion : public TabPage {
 public:
  void InitPage(const std::wstring& name, SettingForm* owner) override;
  void ReleaseControls() override;
  void RefreshState() override;

  void OnLauncherUpdate();
  void OnGameUpdate();
  // Opens the link named after the button: "Service" for the agreement, "Privacy" for privacy.
  void OnLinkClick(const std::wstring& button_name);

 private:
  ui::Button* AttachClick(const wchar_t* name, void (TabPageVersion::*handler)());

  ui::Button* launcher_update_button_ = nullptr;
  ui::Label* launcher_version_label_ = nullptr;
  ui::Button* game_update_button_ = nullptr;
  ui::Label* game_version_label_ = nullptr;
};

}  // namespace SettingComponents
