#pragma once

// The settings window's "Game Resources" page: the game folder, which the player may point at
// another folder holding the game (stored at once, outside the window's copy too), and the
// repair, which starts a full game check and closes the window as a cancel. UI thread.

#include <string>

#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "windows/setting_tab_page.h"

namespace SettingComponents {

class TabPageResource : public TabPage {
 public:
  void InitPage(const std::wstring& name, SettingForm* owner) override;
  void ReleaseControls() override;
  void RefreshState() override;

  void OnFindGame();
  // result 1 with the chosen folder, 0 when the dialog was cancelled.
  void OnGameFolderChosen(int result, const std::wstring& path);
  void OnRepair();

 private:
  ui::Label* game_path_label_ = nullptr;
  ui::Button* find_game_button_ = nullptr;
  ui::Button* repair_button_ = nullptr;
};

}  // namespace SettingComponents
