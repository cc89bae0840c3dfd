/*
 * Sets up the main window: its icons, the skin's controls and their click handlers, then the
 * content areas, web view and tray icon. InitWindow runs these steps in order, while CreateControl
 * decides which kind of web view stands for a CefControl element. Controls are found by name
 * through checked casts, so a name that is absent or belongs to another type leaves a null
 * pointer, which users of these members have to expect.
 */
#include "windows/main_form.h"

#include "browser/cef_control.h"
#include "browser/cef_manager.h"
#include "browser/cef_native_control.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/icon_api.h"
#include "platform/win32/monitor_api.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/list_box.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/event_args.h"
#include "ui/framework/hbox.h"
#include "windows/cef_dummy_control.h"
#include "windows/program_icon.h"
#include "windows/tray_icon.h"
#include "windows/window_names.h"

MainForm::MainForm() = default;

MainForm::~MainForm() = default;

std::wstring MainForm::GetWindowClassName() const {
  return launcher_windows::kMainWindowClass;
}

std::wstring MainForm::GetSkinFolder() {
  return L"main";
}

std::wstring MainForm::GetSkinFile() {
  return L"skin.xml";
}

void MainForm::InitWindow() {
  SetProgramIcons();
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  close_button = dynamic_cast<ui::Button*>(FindControlByName(L"btn_close"));
  if (close_button)
    close_button->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                                return OnCloseButtonClick(args);
                              }));
  InitTitles();
  InitBannersAndNews();
  InitGameArea();
  InitPreDlcTab();
  poster_frame = dynamic_cast<ui::Box*>(FindControlByName(L"poster_frame"));
  InitWebView();
  jump_links = dynamic_cast<ui::HBox*>(FindControlByName(L"jump_links"));
  ReloadJumpLinks();
  // The handle is handed out only after the control setup above; the tray icon alone follows.
  LauncherData::GetInstance().SetMainWindow(GetHWND());
  InitTrayIcon();
}

void MainForm::SetProgramIcons() {
  struct Size {
    WPARAM which;
    int width_metric;
    int height_metric;
  };
  for (Size size :
       {Size{ICON_BIG, SM_CXICON, SM_CYICON}, Size{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
    // Each icon is loaded at the system's size for its slot instead of scaling one for both: with
    // metrics of 32 and 16, the big one is loaded at 32 and the small one at 16.
    HICON icon = launcher_windows::LoadProgramIcon(size.width_metric, size.height_metric);
    SendMessageW(GetHWND(), WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
  }
}

ui::Control* MainForm::CreateControl(const std::wstring& class_name) {
  if (class_name != L"CefControl")
    return nullptr;
  // Without a running engine a web view would never get a page, so the stand-in keeps its place.
  if (!tov_comp::CefManager::GetInstance()->IsInitialized())
    return new MainComponents::CefDummyControl;
  // Only off-screen rendering goes on to CefControl, where transparency is set; otherwise the
  // native control is used as it is.
  if (!tov_comp::CefManager::GetInstance()->IsOffScreenRendering())
    return new tov_comp::CefNativeControl;
  auto* web_view = new tov_comp::CefControl;
  web_view->SetTransparentPainting(true);
  web_view->SetAlpha(254);
  return web_view;
}

void MainForm::InitTitles() {
  title_label = dynamic_cast<ui::Label*>(FindControlByName(L"wnd_title"));
  version_label = dynamic_cast<ui::Label*>(FindControlByName(L"text_version"));
  title_main_label = dynamic_cast<ui::Label*>(FindControlByName(L"text_title_main"));
  title_sub_label = dynamic_cast<ui::Label*>(FindControlByName(L"text_title_sub"));
  // Comes after the lookups, so that the refresh finds the label pointers already set.
  RefreshTitles();
}
