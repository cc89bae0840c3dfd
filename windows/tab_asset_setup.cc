/*
 * Shows the game path before the install and leads the player from the button to the install. A
 * click opens the path dialog over the main window; its answer comes back to OnSetupPathResult,
 * where 1 starts the install and then reports it. Both InitPage and RefreshTexts take the path
 * from the settings, so a folder stored by the dialog appears at the next refresh.
 */
#include "windows/tab_asset_setup.h"

#include "launcher/data/launcher_data.h"
#include "ui/controls/button.h"
#include "ui/framework/event_args.h"
#include "windows/main_form_trace.h"
#include "windows/setup_path_form.h"
#include "windows/tab_asset_actions.h"

namespace MainComponents {

namespace {

constexpr wchar_t kSetPathButton[] = L"btn_set_path";
constexpr wchar_t kSetPathTextId[] = L"STRING_SET_PATH";

}  // namespace

void TabAssetSetup::InitPage() {
  title_label_ = FindPageControlAs<ui::Label>(L"text_title");
  path_label_ = FindPageControlAs<ui::Label>(L"text_set_path");
  if (title_label_)
    title_label_->SetTextId(kSetPathTextId);
  ShowGamePath();
  if (auto* button = FindPageControlAs<ui::Button>(kSetPathButton))
    button->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                          return OnSetPathClick(args);
                        }));
}

void TabAssetSetup::ReleaseControls() {
  title_label_ = nullptr;
  path_label_ = nullptr;
}

void TabAssetSetup::RefreshTexts() {
  if (title_label_)
    title_label_->SetTextId(kSetPathTextId, true);
  ShowGamePath();
}

void TabAssetSetup::ShowGamePath() {
  if (path_label_)
    path_label_->SetText(LauncherData::GetInstance().GetSettings().gamePath);
}

bool TabAssetSetup::OnSetPathClick(ui::EventArgs* args) {
  if (!args || !args->Sender || args->Sender->GetName() != kSetPathButton)
    return true;
  HWND owner = LauncherData::GetInstance().main_window;
  // The dialog is opened over an owner window, so without a main window the click does nothing.
  if (!owner)
    return true;
  launcher_windows::SetupPathForm::Open(
      owner, ToWeakCallback([this](int result) { OnSetupPathResult(result); }));
  return true;
}

void TabAssetSetup::OnSetupPathResult(int result) {
  if (result != 1)
    return;
  // Too little space ends it here, so only an install that went ahead is traced and tracked.
  if (!launcher_windows::StartGameInstall(false))
    return;
  launcher_windows::TraceLine("game check");
  launcher_windows::TrackGameAction(launcher_windows::GameAction::kInstall);
}

}  // namespace MainComponents
