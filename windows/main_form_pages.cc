// The main window's game area and pre-download panel. Their pages come with the asset and
// pre-download tabs; until then the tab boxes stay empty and each step that needs a page finds
// none and changes nothing.

#include "launcher/data/launcher_data.h"
#include "launcher/data/state_id.h"
#include "launcher/files/file_util.h"
#include "platform/win32/file_api.h"
#include "ui/controls/button.h"
#include "ui/controls/tab_box.h"
#include "windows/main_form.h"
#include "windows/main_form_flow.h"
#include "windows/main_form_trace.h"

namespace {

constexpr int kPreDlcPageCount = 4;

}  // namespace

void MainForm::InitGameArea() {
  game_button = dynamic_cast<ui::Button*>(FindControlByName(L"btn_game"));
  asset_tabs = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_assets"));
  paused_text_id.clear();
}

void MainForm::InitPreDlcTab() {
  predlc_tabs = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_predlc"));
}

void MainForm::SetPreDlcPage(int page, LPARAM) {
  if (!predlc_tabs)
    return;
  if (page >= 0 && page < kPreDlcPageCount && page < predlc_tabs->GetCount())
    predlc_tabs->SelectItem(page);
}

void MainForm::ShowCheckProgress(WPARAM, LPARAM) {
  if (!game_button || !asset_tabs)
    return;
  // The check page shows CheckCountText of the counts and takes the percent; the download page
  // hides its pause button and takes the percent. Neither page exists yet.
}

void MainForm::OnDownloadPaused(LPARAM paused) {
  if (!game_button || !asset_tabs)
    return;
  if (paused == 1) {
    paused_text_id = game_button->GetTextId();
    game_button->SetTextId(L"STRING_DLC_PAUSED");
    return;
  }
  game_button->SetTextId(paused_text_id);
}

void MainForm::UpdateGameButton() {
  StartAutomaticGameCheck();
}

// What the game button's automatic update will do: once the launcher check has reached the idle
// state, with "autoUpdate" on, the game is checked, installed or updated and then started.
void MainForm::StartAutomaticGameCheck() {
  LauncherData& data = LauncherData::GetInstance();
  if (automatic_game_check_started_ || data.current_state_id != kStateEnterGame)
    return;
  if (!launcher_windows::AutomaticUpdateAllowed())
    return;
  automatic_game_check_started_ = true;
  launcher_windows::TraceLine("game check");
  // As an install does: the check writes its maps into the game folder.
  std::wstring game_path = data.GetGamePath();
  if (!IsFolderW(game_path))
    CreateFolderChainW(game_path);
  data.StartGameCheck(true, true);
}
