/*
 * Shows both version texts and turns button clicks into launcher calls. InitPage wires the buttons
 * and ends in RefreshState, which fills the labels and enables the update buttons according to the
 * flows now running. Both update handlers disable their button, cancel the settings window and
 * only then start the check, so edits not yet confirmed are dropped.
 */
#include "windows/setting_tab_page_version.h"

#include <mutex>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "ui/framework/event_args.h"
#include "windows/setting_form.h"
#include "windows/tab_asset_texts.h"

namespace SettingComponents {

namespace {

// Counts the characters of the whole label, the translated words included, not just the version.
constexpr size_t kVersionTextLimit = 259;

std::wstring VersionText(const std::string& version) {
  std::wstring value;
  tbase::MBCSToUnicode(version, value);
  return launcher_windows::LanguageTextWith(L"STRING_VERSION_LABEL", value)
      .substr(0, kVersionTextLimit);
}

}  // namespace

void TabPageVersion::InitPage(const std::wstring& name, SettingForm* owner) {
  TabPage::InitPage(name, owner);
  launcher_update_button_ = AttachClick(L"btn_launcher_update", &TabPageVersion::OnLauncherUpdate);
  launcher_version_label_ = FindPageControlAs<ui::Label>(L"label_launcher_version");
  if (launcher_version_label_)
    launcher_version_label_->SetText(L"");
  game_update_button_ = AttachClick(L"btn_game_update", &TabPageVersion::OnGameUpdate);
  game_version_label_ = FindPageControlAs<ui::Label>(L"label_game_version");
  if (game_version_label_)
    game_version_label_->SetText(L"");
  for (const wchar_t* link : {L"btn_agreement", L"btn_privacy"}) {
    auto* button = FindPageControlAs<ui::Button>(link);
    if (!button)
      continue;
    // The click handler keeps its own copy of the name, which OnLinkClick compares to choose the
    // page to open.
    std::wstring button_name = link;
    button->AttachEvent(ui::kEventClick,
                        ToWeakCallback([this, button, button_name](ui::EventArgs* args) {
                          if (args && args->Sender == button)
                            OnLinkClick(button_name);
                          return true;
                        }));
  }
  RefreshState();
}

// Returns null, with nothing attached, when the skin has no such button; users of the stored
// pointers therefore test them first. The handler is a member function pointer called on this
// page.
ui::Button* TabPageVersion::AttachClick(const wchar_t* name, void (TabPageVersion::*handler)()) {
  auto* button = FindPageControlAs<ui::Button>(name);
  if (!button)
    return nullptr;
  button->AttachEvent(ui::kEventClick, ToWeakCallback([this, button, handler](ui::EventArgs* args) {
                        if (args && args->Sender == button)
                          (this->*handler)();
                        return true;
                      }));
  return button;
}

void TabPageVersion::OnLauncherUpdate() {
  if (!form)
    return;
  LauncherData& data = LauncherData::GetInstance();
  data.TrackLauncherDetail("21", "", "", "");
  data.TrackAttribution("click_launch_update_launcher", "", "", "");
  if (launcher_update_button_)
    launcher_update_button_->SetEnabled(false);
  // The rest of the handler uses only data, so it does not depend on the page once the cancel is
  // under way. Unlike the game update, this path does not look for a running game.
  form->DialogCancel();
  data.StartLauncherCheck();
}

void TabPageVersion::OnGameUpdate() {
  if (!form)
    return;
  LauncherData& data = LauncherData::GetInstance();
  // Comes before the tracking calls, so a click that only brings the running game forward is not
  // recorded as an update.
  if (HandOverToRunningGame())
    return;
  data.TrackLauncherDetail("20", "", "", "");
  data.TrackAttribution("click_launch_update_game", "", "", "");
  if (game_update_button_)
    game_update_button_->SetEnabled(false);
  form->DialogCancel();
  data.StartGameCheck(true, true);
}

void TabPageVersion::OnLinkClick(const std::wstring& button_name) {
  LauncherData& data = LauncherData::GetInstance();
  if (button_name == L"btn_agreement")
    data.OpenUrl("Service", true);
  else if (button_name == L"btn_privacy")
    data.OpenUrl("Privacy", true);
}

// Both buttons follow the same rule: a launcher or game flow in progress disables the two of them.
void TabPageVersion::RefreshState() {
  bool allowed = GameWorkAllowed();
  if (launcher_update_button_)
    launcher_update_button_->SetEnabled(allowed);
  if (game_update_button_)
    game_update_button_->SetEnabled(allowed);
  LauncherData& data = LauncherData::GetInstance();
  std::string launcher_version, game_version_text;
  {
    // The strings are copied under the launcher data's lock, which is released before the labels
    // are set, so no control code runs while it is held here.
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    launcher_version = data.launcher_version;
    game_version_text = data.game_version_text;
  }
  if (launcher_version_label_)
    launcher_version_label_->SetText(VersionText(launcher_version));
  if (game_version_label_)
    game_version_label_->SetText(VersionText(game_version_text));
}

// Only forgets the pointers; the controls are not destroyed here. The base call clears form, which
// makes the update handlers return early.
void TabPageVersion::ReleaseControls() {
  launcher_update_button_ = nullptr;
  launcher_version_label_ = nullptr;
  game_update_button_ = nullptr;
  game_version_label_ = nullptr;
  TabPage::ReleaseControls();
}

}  // namespace SettingComponents
