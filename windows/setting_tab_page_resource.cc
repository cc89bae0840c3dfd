/*
 * Shows the game folder and starts the two actions on it. Choosing a folder runs through an
 * asynchronous dialog whose result comes back to OnGameFolderChosen, which checks the folder
 * before storing it. A repair first yields to a running game, then cancels the settings window and
 * starts the work. RefreshState sets which buttons can be used.
 */
#include "windows/setting_tab_page_resource.h"

#include "launcher/data/launcher_data.h"
#include "launcher/game/game_windows.h"
#include "ui/core/language_table.h"
#include "ui/framework/event_args.h"
#include "windows/async_modal_runner_manager.h"
#include "windows/folder_dialog.h"
#include "windows/main_form_flow.h"
#include "windows/setting_form.h"
#include "windows/setup_path_form.h"

namespace SettingComponents {

void TabPageResource::InitPage(const std::wstring& name, SettingForm* owner) {
  TabPage::InitPage(name, owner);
  if (auto* tip = FindPageControl(L"local_tip"))
    tip->SetToolTipTextId(L"STRING_RESOURCE_LOCAL_TIP");
  if (auto* tip = FindPageControl(L"repair_tip"))
    tip->SetToolTipTextId(L"STRING_RESOURCE_REPAIR_TIP");
  game_path_label_ = FindPageControlAs<ui::Label>(L"text_game_path");
  if (game_path_label_)
    game_path_label_->SetText(LauncherData::GetInstance().GetGamePath());
  find_game_button_ = FindPageControlAs<ui::Button>(L"btn_find_game");
  if (find_game_button_) {
    find_game_button_->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                                     if (args && args->Sender == find_game_button_)
                                       OnFindGame();
                                     return true;
                                   }));
  }
  repair_button_ = FindPageControlAs<ui::Button>(L"btn_repair_game");
  if (repair_button_) {
    repair_button_->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                                  if (args && args->Sender == repair_button_)
                                    OnRepair();
                                  return true;
                                }));
  }
  RefreshState();
}

void TabPageResource::OnFindGame() {
  if (!form)
    return;
  auto* dialog = new FolderDialog(form->GetHWND());
  dialog->SetTitle(ui::LanguageTable::GetInstance().GetString(L"STRING_SELECT_PATH"));
  // The result arrives through a weak callback, since the page may be gone by the time the player
  // answers.
  dialog->SetResultCallback(ToWeakCallback(
      [this](int result, const std::wstring& path) { OnGameFolderChosen(result, path); }));
  tov_comp::AsyncModalRunnerManager::GetInstance().DoModal(dialog);
}

void TabPageResource::OnGameFolderChosen(int result, const std::wstring& path) {
  if (result == 0 || !form)
    return;
  LauncherData& data = LauncherData::GetInstance();
  // An empty path or a folder without the game's executable only shows the message; the label and
  // both stored paths stay as they were.
  if (path.empty() || !GameExeExists(data, path)) {
    data.ShowMsgBox(form, L"STRING_ERROR_NOTICE", L"STRING_ERROR_INVALID_GAME_PATH", L"",
                    L"STRING_CONFIRM", nullptr, false);
    return;
  }
  if (game_path_label_)
    game_path_label_->SetText(path);
  // The copy is updated along with the stored path, so that a later confirm does not hand over the
  // old folder.
  form->settings.gamePath = path;
  launcher_windows::StoreGamePath(path);
  data.TrackUiClick("setting_button", "game_path");
}

void TabPageResource::OnRepair() {
  if (!form)
    return;
  LauncherData& data = LauncherData::GetInstance();
  if (HandOverToRunningGame())
    return;
  if (repair_button_)
    repair_button_->SetEnabled(false);
  // The work after the cancel goes through data, fetched earlier, and touches neither the page nor
  // form.
  form->DialogCancel();
  data.RepairGame();
  data.TrackUiClick("setting_button", "click_repair");
}

void TabPageResource::RefreshState() {
  // The folder button depends on the game's flow alone. While only a launcher flow runs, the
  // folder can still be changed but a repair cannot be started.
  if (find_game_button_)
    find_game_button_->SetEnabled(!launcher_windows::GameFlowCurrent());
  if (repair_button_)
    repair_button_->SetEnabled(GameWorkAllowed());
}

void TabPageResource::ReleaseControls() {
  game_path_label_ = nullptr;
  find_game_button_ = nullptr;
  repair_button_ = nullptr;
  TabPage::ReleaseControls();
}

}  // namespace SettingComponents
