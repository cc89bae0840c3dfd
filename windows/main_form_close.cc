// Closing the main window: hide it or end the launcher as the player chose, ask first while a
// flow runs, and on the way out release the pages and the tray icon and end the UI loop. Without
// a tray to hold the icon a hide minimises the window, so that the player never loses it.

#include "browser/cef_manager.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/patch_cancel_flag.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "ui/controls/button.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/event_args.h"
#include "ui/framework/hbox.h"
#include "windows/main_form.h"
#include "windows/main_form_flow.h"
#include "windows/main_form_trace.h"
#include "windows/setting_form.h"
#include "windows/tray_icon.h"

namespace {

// Names the window property that holds a raw pointer to the TrayIcon which tray_icon owns;
// InitTrayIcon sets it and ReleaseTrayIcon takes it off.
constexpr wchar_t kTrayProperty[] = L"NotifyTrayData";

bool CloseHides() {
  return LauncherData::GetInstance().GetSettings().closeToHide;
}

}  // namespace

LRESULT MainForm::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (wparam != SC_CLOSE)
    return WindowImplBase::OnSysCommand(message, wparam, lparam, handled);
  // Marking the command handled keeps the default processing of SC_CLOSE from closing the window
  // before ConfirmClose has decided.
  handled = true;
  ConfirmClose();
  return 0;
}

bool MainForm::OnCloseButtonClick(ui::EventArgs* args) {
  if (args && args->Sender && args->Sender->GetName() == L"btn_close")
    ConfirmClose();
  return true;
}

void MainForm::ConfirmClose() {
  bool flow_runs = launcher_windows::LauncherFlowCurrent() || launcher_windows::GameFlowCurrent() ||
                   launcher_windows::PreDownloadRuns();
  // Hiding leaves a running flow alone, so the question is put only when the close would end the
  // launcher during one. With closeToHide set and a download running, no box appears.
  if (CloseHides() || !flow_runs) {
    ChooseCloseAction();
    return;
  }
  LauncherData::GetInstance().ShowMsgBox(
      nullptr, L"STRING_NOTICE", L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD", L"STRING_CANCEL",
      L"STRING_CONFIRM", ToWeakCallback([this](int result) { OnConfirmCloseResult(result); }),
      true);
}

// Result 1 goes on with the close; with any other the window stays as it is.
void MainForm::OnConfirmCloseResult(int result) {
  if (result == 1)
    ChooseCloseAction();
}

void MainForm::ChooseCloseAction() {
  LauncherData& data = LauncherData::GetInstance();
  // The exchange runs only when first_run is set and uses the question up: a second close finds
  // ask_close_option false and follows the stored setting at once.
  if (data.first_run && data.ask_close_option.exchange(false)) {
    data.ShowOptionsBox(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                        {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"},
                        L"STRING_CONFIRM",
                        ToWeakCallback([this](int choice) { OnCloseOptionChosen(choice); }));
    return;
  }
  // Sent, not posted, so HandleMessage has run OnHideToTray or OnExitLauncher by the time this
  // returns.
  SendMessageW(GetHWND(), CloseHides() ? kMsgHideToTray : kMsgExitLauncher, 0, 0);
}

void MainForm::OnCloseOptionChosen(int choice) {
  LauncherData& data = LauncherData::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    // Choice 1, the second option of the box, stores false and exits; any other value stores true
    // and hides. The lock covers just this write and is let go before the settings are saved.
    data.settings.closeToHide = choice != 1;
  }
  data.SaveSettings();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  SendMessageW(GetHWND(), choice == 1 ? kMsgExitLauncher : kMsgHideToTray, 0, 0);
}

void MainForm::OnHideToTray() {
  // Closing the settings window this way cancels it.
  if (SettingForm* settings = SettingForm::FindOpen())
    SendMessageW(settings->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ::ShowWindow(GetHWND(), tray_icon && tray_icon->InTray() ? SW_HIDE : SW_MINIMIZE);
}

void MainForm::OnExitLauncher() {
  // Raised before Close, so that patch work can see the cancel before the window's teardown
  // begins.
  PatchCancelFlag = true;
  Close(0);
}

LRESULT MainForm::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  // Stays false on both paths, so the framework still does its own part of the close; closing_
  // keeps a repeated message from releasing everything again.
  handled = false;
  if (closing_)
    return 0;
  closing_ = true;
  ReleaseControls();
  tov_comp::CefManager::GetInstance()->PostQuitMessage(0);
  ReleaseTrayIcon();
  // Ends posting to this window and takes kMainWindowMark off it while the handle is still valid.
  LauncherData::GetInstance().SetMainWindow(nullptr);
  launcher_windows::TraceLine("exit");
  // Ends the UI loop on its next turn, without waiting for browsers still open.
  ::PostQuitMessage(0);
  return 0;
}

void MainForm::ReleaseControls() {
  close_button = nullptr;
  title_label = version_label = title_main_label = title_sub_label = nullptr;
  ReleaseBannersAndNews();
  // ReleaseAssetPages does nothing without game_button and asset_tabs, so it must run before the
  // two are cleared below.
  ReleaseAssetPages();
  game_button = nullptr;
  asset_tabs = nullptr;
  ReleasePreDlcPages();
  while (poster_frame && poster_frame->GetCount() > 0)
    poster_frame->RemoveAt(0);
  poster_frame = nullptr;
  web_view = web_view_debug = nullptr;
  if (jump_links)
    jump_links->RemoveAll();
  jump_links = nullptr;
}

void MainForm::InitTrayIcon() {
  tray_icon = std::make_unique<TrayIcon>();
  SetPropW(GetHWND(), kTrayProperty, tray_icon.get());
  tray_icon->Install(GetHWND());
}

void MainForm::ReleaseTrayIcon() {
  if (!tray_icon)
    return;
  tray_icon->Remove();
  tray_icon.reset();
  RemovePropW(GetHWND(), kTrayProperty);
}
