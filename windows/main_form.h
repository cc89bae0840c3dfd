#pragma once

// The launcher's one main window: the game title and version, the announcement web view, the
// asset and pre-download panels with the game button, and the closing road. It is also the one
// receiver of the application messages: the update flow, the download manager, the dialogs and
// the game report to the UI only through it. Made with new by the UI thread's start-up, it lives
// until the program ends and deletes itself once its system window is gone. UI thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/win32/window_api.h"
#include "ui/framework/window_impl_base.h"

class TrayIcon;
namespace tov_comp {
class CefControlBase;
}
namespace MainComponents {
class TabAssetDownload;
class TabPreDlc;
class TabPreDlcDownload;
}  // namespace MainComponents
namespace ui {
class Box;
class Control;
class HBox;
class ListBox;
class TabBox;
template <typename Base>
class ButtonTemplate;
template <typename Base>
class LabelTemplate;
using Button = ButtonTemplate<Control>;
using Label = LabelTemplate<Control>;
}  // namespace ui

class MainForm : public ui::WindowImplBase {
 public:
  MainForm();
  ~MainForm() override;

  std::wstring GetWindowClassName() const override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void InitWindow() override;
  // Only "CefControl" makes a control: a web view, or its stand-in without the engine.
  ui::Control* CreateControl(const std::wstring& class_name) override;
  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  std::wstring GetSkinFolder() override;
  std::wstring GetSkinFile() override;

  void RefreshTitles();
  void LoadWebViewUrl();
  // page 0..3 selects it, any other keeps the current one; then the page is refreshed.
  void SetPreDlcPage(int page, LPARAM value);
  void ApplyPendingLanguage();
  void ShowCheckProgress(WPARAM counts, LPARAM percent);
  // The game button's text and enabled state and the asset page follow the launcher's data; an
  // interrupted download or an available update may start here by itself.
  void UpdateGameButton();

  // The close decision: hide or exit as the player chose, asking first when a flow runs.
  void ConfirmClose();
  void ChooseCloseAction();

 private:
  // Each returns false for a message that is not an application message of the window.
  bool HandleApplicationMessage(UINT message, WPARAM wparam, LPARAM lparam);
  bool HandleGameMessage(UINT message, WPARAM wparam, LPARAM lparam);
  bool HandleProgressMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnShowMainWindow(WPARAM what, LPARAM enter_game);
  void OnHideToTray();
  void OnExitLauncher();
  void OnRefreshUi();
  void OnReloadContent();
  void OnReloadPages();
  void OnGameWindowHello(LPARAM window);
  void OnDownloadPaused(LPARAM paused);
  void OnDownloadSpeed(WPARAM seconds, LPARAM bytes_per_second);
  void OnDownloadProgress(WPARAM total, LPARAM downloaded);
  // The download page when it is the one shown and the game area takes download figures.
  MainComponents::TabAssetDownload* ShownDownloadPage();

  bool OnClick(ui::EventArgs* args);
  bool OnCloseButtonClick(ui::EventArgs* args);
  void OnSettingsClosed(int result, bool could_update_before);
  // An open settings window's pages follow the launcher's state.
  void RefreshSettingWindow();
  void OnConfirmCloseResult(int result);
  void OnCloseOptionChosen(int choice);

  void SetProgramIcons();
  void InitTitles();
  void InitBannersAndNews();
  // Banner pages, news tabs and community links: main_form_banners.cc, main_form_news.cc and
  // main_form_jump_links.cc.
  void ReloadJumpLinks();
  bool OnJumpLinkClick(ui::EventArgs* args);
  void InitScrollPages();
  void StartScrollTick();
  void ReloadScrollPages();
  void ReleaseScrollPages();
  void ShowScrollPage(int index, bool animate);
  // The banner tick, on the worker: it touches only the shared counter and posts the advance.
  static void ScrollPageTick(std::atomic<int>& hold_ticks, const std::function<void()>& advance);
  void AdvanceScrollPage();
  bool OnDotListEvent(ui::EventArgs* args);
  bool OnScrollLeft(ui::EventArgs* args);
  bool OnScrollRight(ui::EventArgs* args);
  void InitNewsTabs();
  void ReloadNewsTabs();
  void ReleaseNewsTabs();
  void SelectNewsTab(int index);
  bool OnNewsTabEvent(ui::EventArgs* args);
  void ReleaseBannersAndNews();
  void InitGameArea();
  void InitPreDlcTab();
  // The pre-download panel's share of the messages: its timer, the game's questions and, while
  // the pre-download downloads, the download figures. False for any other message.
  bool HandlePreDlcMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void ShowPreDlcDownloadFigures(UINT message, WPARAM wparam, LPARAM lparam);
  void OnPreDlcTimer();
  void AnswerPreDlcQuery(UINT question);
  MainComponents::TabPreDlc* CurrentPreDlcPage();
  // The download page when it is the one shown.
  MainComponents::TabPreDlcDownload* ShownPreDlcDownloadPage();
  void ReleasePreDlcPages();
  void InitWebView();
  void OnWebViewLoadEnd(int http_status);
  bool OnWebViewPopup(const std::wstring& target_url);
  bool OnGameButtonClick(ui::EventArgs* args);
  // Which page and text the button shows when no flow runs; may start a flow by itself.
  int ChooseIdleGameButton();
  // A flow was just asked of the worker: clicks wait until the worker has taken it.
  void AwaitFlowStart();
  void ReleaseAssetPages();
  void ReleaseControls();
  void InitTrayIcon();
  void ReleaseTrayIcon();

  ui::Button* close_button = nullptr;
  ui::Label* title_label = nullptr;
  ui::Label* version_label = nullptr;
  ui::Label* title_main_label = nullptr;
  ui::Label* title_sub_label = nullptr;
  ui::ListBox* scroll_pages = nullptr;
  ui::ListBox* dot_list = nullptr;
  int scroll_index = -1;
  // Shared with the banner tick, which may still run on the worker while the window goes.
  std::shared_ptr<std::atomic<int>> scroll_hold_ticks = std::make_shared<std::atomic<int>>(-1);
  ui::Button* scroll_left_button = nullptr;
  ui::Button* scroll_right_button = nullptr;
  ui::ListBox* tab_labels = nullptr;
  ui::TabBox* tab_pages = nullptr;
  ui::TabBox* asset_tabs = nullptr;
  ui::Button* game_button = nullptr;
  std::wstring paused_text_id;
  ui::Box* poster_frame = nullptr;
  tov_comp::CefControlBase* web_view = nullptr;
  tov_comp::CefControlBase* web_view_debug = nullptr;
  ui::TabBox* predlc_tabs = nullptr;
  ui::HBox* jump_links = nullptr;
  std::unique_ptr<TrayIcon> tray_icon;

  bool flow_start_pending_ = false;
  bool web_view_address_asked_ = false;
  bool closing_ = false;
};
