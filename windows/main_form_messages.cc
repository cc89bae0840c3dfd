// The main window's dispatch of the application messages.

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/apply_ui_language_task.h"
#include "launcher/data/launcher_data.h"
#include "launcher/game/game_windows.h"
#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/copy_data_api.h"
#include "platform/win32/top_level_window_api.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "windows/main_form.h"
#include "windows/main_form_flow.h"
#include "windows/main_form_trace.h"
#include "windows/tray_icon.h"

LRESULT MainForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  launcher_windows::TraceMessage(message, wparam, lparam);
  // The handlers are asked in turn and the first that returns true ends the message with 0; the
  // later ones and the framework then never see it. A new message must therefore not be claimed by
  // an earlier handler.
  if (HandleApplicationMessage(message, wparam, lparam) ||
      HandlePreDlcMessage(message, wparam, lparam) || HandleGameMessage(message, wparam, lparam) ||
      HandleProgressMessage(message, wparam, lparam))
    return 0;
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

bool MainForm::HandleApplicationMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgTrayIcon:
      // A tray message that arrives after ReleaseTrayIcon is still consumed, but does nothing.
      if (tray_icon)
        tray_icon->OnIconEvent(lparam);
      return true;
    case WM_COMMAND:  // the tray menu's; any other goes on to the framework
      return tray_icon && tray_icon->OnCommand(wparam, lparam);
    case WM_COPYDATA:
      // The copied data is valid only while this message is being handled, so a pointer to it must
      // not be kept.
      if (tray_icon)
        tray_icon->ShowBalloon(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
      return true;
    case kMsgShowMainWindow:
      OnShowMainWindow(wparam, lparam);
      return true;
    case kMsgHideToTray:
      OnHideToTray();
      return true;
    case kMsgExitLauncher:
      OnExitLauncher();
      return true;
    case kMsgRefreshUi:
      OnRefreshUi();
      return true;
    case kMsgReloadContent:
      OnReloadContent();
      return true;
    case kMsgReloadPages:
      OnReloadPages();
      return true;
    case kMsgRefreshGameButton:
      UpdateGameButton();
      return true;
    case kMsgTopWindow:
      ApplyPendingLanguage();
      return true;
    default:
      return false;
  }
}

// The game's questions about the pre-download are the pre-download panel's.
bool MainForm::HandleGameMessage(UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case kMsgGameWindowHello:
      OnGameWindowHello(lparam);
      return true;
    case kMsgGamePing:
      // The ping is answered with the same message, posted back to the game.
      LauncherData::GetInstance().PostToGame(kMsgGamePing, 0, 0);
      return true;
    default:
      return false;
  }
}

bool MainForm::HandleProgressMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgCheckProgress:
      ShowCheckProgress(wparam, lparam);
      return true;
    case kMsgDownloadSpeed:
      OnDownloadSpeed(wparam, lparam);
      return true;
    case kMsgDownloadProgress:
      OnDownloadProgress(wparam, lparam);
      return true;
    case kMsgDownloadPaused:
      OnDownloadPaused(lparam);
      return true;
    case kMsgPreDlcPage:
      SetPreDlcPage(static_cast<int>(wparam), lparam);
      return true;
    default:
      return false;
  }
}

void MainForm::OnShowMainWindow(WPARAM what, LPARAM enter_game) {
  // A minimised window needs SW_RESTORE to come back; SW_SHOW brings back one that was hidden to
  // the tray.
  HWND window = GetHWND();
  ::ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  // Clears the hover look the button may still have from the click that hid the window.
  if (close_button) {
    close_button->SetState(ui::kControlStateNormal);
    close_button->SetHotAlpha(0);
    close_button->Invalidate();
  }
  // A running flow is left alone: the window comes to the front, but no second check starts.
  if (launcher_windows::LauncherFlowCurrent() || launcher_windows::GameFlowCurrent())
    return;
  LauncherData& data = LauncherData::GetInstance();
  // 1 asks for a game check and 2 for a launcher check; any other value just shows the window. The
  // game check's first argument is true only when enter_game is exactly 1.
  if (what == 1) {
    launcher_windows::TraceLine("game check");
    data.StartGameCheck(enter_game == 1, false);
  } else if (what == 2) {
    data.StartLauncherCheck();
  }
}

// Refreshes what depends on state and settings, without rebuilding banners, news or links.
// UpdateGameButton may start a check from here.
void MainForm::OnRefreshUi() {
  RefreshTitles();
  UpdateGameButton();
  RefreshSettingWindow();
}

// Rebuilds everything drawn from the loaded content; OnReloadPages is the smaller form, which
// leaves titles, game button and community links as they are.
void MainForm::OnReloadContent() {
  RefreshTitles();
  ReloadScrollPages();
  ReloadNewsTabs();
  LoadWebViewUrl();
  UpdateGameButton();
  SetPreDlcPage(-1, -11);
  ReloadJumpLinks();
}

void MainForm::OnReloadPages() {
  ReloadScrollPages();
  ReloadNewsTabs();
  LoadWebViewUrl();
}

// The worker owns the list of the game's windows.
void MainForm::OnGameWindowHello(LPARAM window) {
  HWND announced = reinterpret_cast<HWND>(window);
  // Captures the handle alone and not this window, so the task can still run after the window has
  // closed.
  auto add = [announced] { AddAnnouncedGameWindow(LauncherData::GetInstance(), announced); };
  // If the worker takes no task, the entry is added here at once, so the announced window is not
  // lost.
  if (!ThreadRegistry::PostTask(kThreadMisc, add))
    add();
}

void MainForm::ApplyPendingLanguage() {
  LauncherData& data = LauncherData::GetInstance();
  // The exchange lets one message take the change, so repeated messages apply it once. The flag
  // falls before the setting is read, so a change made after that raises it again for the next
  // message.
  if (!data.language_changed.exchange(false))
    return;
  std::wstring language;
  tbase::MBCSToUnicode(data.GetSettings().language, language);
  // Posted instead of called, so the language is applied after this message has been handled; the
  // task carries its own copy of the name.
  ThreadRegistry::PostTask(kThreadUI, [language] { ApplyUiLanguageTask(language); });
}
