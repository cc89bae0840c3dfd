// The main window's game area: the game button and the asset pages below it.

#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/state_id.h"
#include "launcher/game/game_process.h"
#include "launcher/game/game_windows.h"
#include "launcher/update/download_manager.h"
#include "ui/controls/button.h"
#include "ui/controls/tab_box.h"
#include "ui/core/global_manager.h"
#include "ui/framework/event_args.h"
#include "windows/main_form.h"
#include "windows/main_form_flow.h"
#include "windows/main_form_trace.h"
#include "windows/tab_asset_actions.h"
#include "windows/tab_asset_check.h"
#include "windows/tab_asset_download.h"
#include "windows/tab_asset_setup.h"

namespace {

// The values double as tab indexes, so they must keep the order in which InitGameArea adds the
// pages.
enum AssetPage { kAssetPageNone = 0, kAssetPageSetup, kAssetPageDownload, kAssetPageCheck };

// These text ids are also the button's state: OnGameButtonClick compares the current id with them
// to pick the action, so a new id needs a branch there too.
constexpr wchar_t kGetGame[] = L"STRING_GET_GAME";
constexpr wchar_t kStartGame[] = L"STRING_START_GAME";
constexpr wchar_t kDownloadContinue[] = L"STRING_DOWNLOAD_CONTINUE";
constexpr wchar_t kUpdateGame[] = L"STRING_UPDATE_GAME";
constexpr wchar_t kDlcPaused[] = L"STRING_DLC_PAUSED";

// The check page for the verifying states, the download page for the others.
int WorkingPage(int state_id) {
  return state_id >= kStatePrepare && state_id <= kStateCheckVersion ? kAssetPageCheck
                                                                     : kAssetPageDownload;
}

// The restart offer was made and accepted: its answer cleared the pending work and the window is
// about to close for the new launcher, so no flow may start now.
bool LauncherRestartUnderWay() {
  LauncherData& data = LauncherData::GetInstance();
  return !data.prompt_launcher_restart && !data.launcher_replace_pending &&
         !data.deferred_files_pending && !data.fonts_reinstall_pending;
}

// Gives null without tabs, and for an item that is no TabAsset. Callers that need a certain kind
// of page cast the result further.
MainComponents::TabAsset* PageAt(ui::TabBox* tabs, int index) {
  return tabs ? dynamic_cast<MainComponents::TabAsset*>(tabs->GetItemAt(index)) : nullptr;
}

}  // namespace

void MainForm::InitGameArea() {
  game_button = dynamic_cast<ui::Button*>(FindControlByName(L"btn_game"));
  asset_tabs = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_assets"));
  // Without both controls no page is made and no click handler attached; the other methods of the
  // game area test the same pair before they touch either.
  if (!game_button || !asset_tabs)
    return;
  paused_text_id.clear();
  std::vector<std::pair<MainComponents::TabAsset*, const wchar_t*>> pages = {
      {new MainComponents::TabAsset, L"main/tab_asset_none.xml"},
      {new MainComponents::TabAssetSetup, L"main/tab_asset_setup.xml"},
      {new MainComponents::TabAssetDownload, L"main/tab_asset_download.xml"},
      {new MainComponents::TabAssetCheck, L"main/tab_asset_check.xml"}};
  for (size_t index = 0; index < pages.size(); ++index) {
    auto [page, skin] = pages[index];
    ui::GlobalManager::FillBox(page, skin, nullptr);
    asset_tabs->AddAt(page, static_cast<int>(index));
    page->InitPage();
  }
  game_button->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                             return OnGameButtonClick(args);
                           }));
  // The button starts out disabled and stays so until UpdateGameButton finds no flow running and
  // ChooseIdleGameButton enables it.
  game_button->SetTextId(kStartGame);
  game_button->SetEnabled(false);
  asset_tabs->SelectItem(kAssetPageNone);
}

void MainForm::ReleaseAssetPages() {
  if (!game_button || !asset_tabs)
    return;
  // The pages let go of their controls while they are still in the tab box; RemoveAll comes after.
  for (int index = 0; index < asset_tabs->GetCount(); ++index)
    if (MainComponents::TabAsset* page = PageAt(asset_tabs, index))
      page->ReleaseControls();
  asset_tabs->RemoveAll();
}

// Brings button and page in line with the current state. A launcher flow comes first, then a game
// flow, and both disable the button; only when neither runs does ChooseIdleGameButton decide, and
// that call may itself start a check.
void MainForm::UpdateGameButton() {
  if (!game_button || !asset_tabs)
    return;
  LauncherData& data = LauncherData::GetInstance();
  int page;
  if (launcher_windows::LauncherFlowCurrent()) {
    game_button->SetEnabled(false);
    page = WorkingPage(data.current_state_id);
  } else if (launcher_windows::GameFlowCurrent()) {
    // A paused download keeps the paused text even when a refresh arrives in between; the button
    // is disabled either way.
    if (DownloadManager::GetInstance().paused)
      game_button->SetTextId(kDlcPaused);
    else
      game_button->SetTextId(kStartGame, true);
    game_button->SetEnabled(false);
    page = WorkingPage(data.current_state_id);
  } else {
    page = ChooseIdleGameButton();
  }
  // Compared before the selection, so the trace gets a line when the page changes and not at each
  // refresh.
  if (page != asset_tabs->GetCurSel())
    launcher_windows::TraceLine("asset page " + std::to_string(page));
  asset_tabs->SelectItem(page);
  if (MainComponents::TabAsset* shown = PageAt(asset_tabs, asset_tabs->GetCurSel()))
    shown->RefreshTexts();
}

// Picks the text and page for a launcher at rest, and starts a check by itself where an update can
// go on unasked. The caller must have made sure that game_button exists and no flow runs.
int MainForm::ChooseIdleGameButton() {
  LauncherData& data = LauncherData::GetInstance();
  game_button->SetEnabled(true);
  bool unfinished = data.HasUnfinishedGameUpdate();
  // An unfinished update outranks a missing executable: a first install broken off halfway offers
  // to continue, not to get the game again.
  if (!unfinished && !GameExeExists(data, L"")) {
    game_button->SetTextId(kGetGame, true);
    return kAssetPageSetup;
  }
  if (unfinished) {
    game_button->SetTextId(kDownloadContinue, true);
    // Resuming does not ask for the autoUpdate setting, unlike the branch for a new update below,
    // which goes through AutomaticUpdateAllowed. The pending flag stops a second refresh from
    // starting another check before the first one shows in the state.
    if (!data.update_blocked && !data.msgbox_shown && !IsGameRunning() && !flow_start_pending_ &&
        !LauncherRestartUnderWay()) {
      launcher_windows::TrackGameAction(launcher_windows::GameAction::kContinue);
      launcher_windows::TraceLine("game check");
      data.StartGameCheck(true, true);
      AwaitFlowStart();
    }
  } else if (data.IsGameUpdateAvailable()) {
    game_button->SetTextId(kUpdateGame, true);
    if (launcher_windows::AutomaticUpdateAllowed() && !flow_start_pending_ &&
        !LauncherRestartUnderWay()) {
      launcher_windows::TrackGameAction(launcher_windows::GameAction::kUpdate);
      launcher_windows::TraceLine("game check");
      data.StartGameCheck(true, true);
      AwaitFlowStart();
    }
  } else {
    game_button->SetTextId(kStartGame, true);
  }
  return kAssetPageNone;
}

// The worker takes its tasks in order: once this round trip is back, the check asked before it
// is installed and the button shows it, so a click in between cannot start a second one.
void MainForm::AwaitFlowStart() {
  // Set before the post, so that clicks and automatic starts are held back from this moment until
  // the answer returns.
  flow_start_pending_ = true;
  auto taken = ToWeakCallback([this] {
    flow_start_pending_ = false;
    UpdateGameButton();
  });
  // The worker merely passes the callback back to the UI thread, where the flag is cleared and the
  // button refreshed. The callback is weak, so it does nothing once the window is gone.
  bool posted = ThreadRegistry::PostTask(kThreadMisc,
                                         [taken] { ThreadRegistry::PostTask(kThreadUI, taken); });
  // Without this reset a failed post would leave the flag set with no callback to clear it, and
  // the button would ignore each later click.
  if (!posted)
    flow_start_pending_ = false;
}

bool MainForm::OnGameButtonClick(ui::EventArgs* args) {
  if (!args || !game_button || args->Sender != game_button || flow_start_pending_)
    return true;
  LauncherData& data = LauncherData::GetInstance();
  std::vector<int> free_slots;
  // Tested before the text id, so with one instance running no action starts, whatever the button
  // says. Only the count matters here; the slots are not used.
  if (CountRunningGameInstances(free_slots) > 0) {
    data.ShowMsgBox(this, L"STRING_ERROR_NOTICE", L"STRING_ERROR_EXCEED_MAX_GAME_INSTANCE", L"",
                    L"STRING_CONFIRM", nullptr, false);
    return true;
  }
  std::wstring text_id = game_button->GetTextId();
  launcher_windows::GameAction action;
  if (text_id == kGetGame) {
    // When the install does not start, the click ends here: nothing is awaited or reported.
    if (!launcher_windows::StartGameInstall(true))
      return true;
    action = launcher_windows::GameAction::kInstall;
  } else if (text_id == kStartGame) {
    // Playing passes false as the second argument; continuing and updating pass true, as the
    // automatic starts in ChooseIdleGameButton do.
    data.StartGameCheck(true, false);
    action = launcher_windows::GameAction::kPlay;
  } else if (text_id == kDownloadContinue || text_id == kUpdateGame) {
    data.StartGameCheck(true, true);
    action = text_id == kUpdateGame ? launcher_windows::GameAction::kUpdate
                                    : launcher_windows::GameAction::kContinue;
  } else {
    // Any other text, the paused one among them, has no action.
    return true;
  }
  launcher_windows::TraceLine("game check");
  AwaitFlowStart();
  launcher_windows::TrackGameAction(action);
  return true;
}

MainComponents::TabAssetDownload* MainForm::ShownDownloadPage() {
  // While the pre-download is downloading, speed and progress messages are kept off the game's
  // download page. The result is also null when another page is shown, so callers must test it.
  if (!game_button || !asset_tabs || launcher_windows::PreDownloadDownloads())
    return nullptr;
  return dynamic_cast<MainComponents::TabAssetDownload*>(
      PageAt(asset_tabs, asset_tabs->GetCurSel()));
}

void MainForm::OnDownloadSpeed(WPARAM seconds, LPARAM bytes_per_second) {
  MainComponents::TabAssetDownload* page = ShownDownloadPage();
  if (!page)
    return;
  // The fields are stored first because the text updates below take no arguments.
  page->bytes_per_second = static_cast<double>(bytes_per_second);
  page->remaining_seconds = static_cast<int32_t>(seconds);
  page->UpdateInfoText();
  page->UpdateSpeedText();
  page->UpdateTimeText();
}

void MainForm::OnDownloadProgress(WPARAM total, LPARAM downloaded) {
  MainComponents::TabAssetDownload* page = ShownDownloadPage();
  float percent = 0;
  // A rejected pair, such as 250 of 200, leaves the page's numbers and bar as they were; 50 of 200
  // sets the bar to 25.
  if (!page || !launcher_windows::DownloadPercent(total, downloaded, percent))
    return;
  page->total_bytes = static_cast<int64_t>(total);
  page->downloaded_bytes = downloaded;
  page->UpdateInfoText();
  page->SetProgress(percent);
}

void MainForm::OnDownloadPaused(LPARAM paused) {
  if (!game_button || !asset_tabs)
    return;
  if (MainComponents::TabAssetDownload* page = ShownDownloadPage())
    page->ShowPaused(paused == 1);
  if (paused == 1) {
    // Remembers what the button said, so that resuming can put the same text back. The button
    // changes even when no download page is shown.
    paused_text_id = game_button->GetTextId();
    game_button->SetTextId(kDlcPaused);
    return;
  }
  game_button->SetTextId(paused_text_id);
}

void MainForm::ShowCheckProgress(WPARAM counts, LPARAM percent) {
  if (!game_button || !asset_tabs)
    return;
  // The same message serves two pages: the check page takes counts and percentage, the download
  // page only the percentage, as progress of applying. On the other pages it has no effect.
  MainComponents::TabAsset* shown = PageAt(asset_tabs, asset_tabs->GetCurSel());
  if (auto* check = dynamic_cast<MainComponents::TabAssetCheck*>(shown))
    check->ShowProgress(counts, percent);
  else if (auto* download = dynamic_cast<MainComponents::TabAssetDownload*>(shown))
    download->ShowApplyProgress(static_cast<double>(percent));
}
