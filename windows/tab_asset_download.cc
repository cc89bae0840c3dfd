/*
 * Turns the stored download figures into label texts, a bar and a pause button. The public fields
 * are filled first and the Update methods called after, since these read the fields afresh and
 * skip a control that was not found. A click on the button disables it and asks for the toggle;
 * ShowPaused enables it again with the new look. After ReleaseControls the methods have no control
 * left to touch until InitPage runs again.
 */
#include "windows/tab_asset_download.h"

#include "launcher/data/launcher_data.h"
#include "launcher/data/state_id.h"
#include "launcher/update/download_manager.h"
#include "ui/framework/event_args.h"
#include "windows/button_look.h"
#include "windows/setup_path_form.h"
#include "windows/tab_asset_texts.h"

namespace MainComponents {

namespace {

bool LauncherFilesDownloading() {
  LauncherData& data = LauncherData::GetInstance();
  // The mode counts only while the state id is not -1; UpdateInfoText picks its pattern by the
  // result.
  return data.current_state_id != -1 && data.current_state_mode == kUpdateModeLauncher;
}

}  // namespace

void TabAssetDownload::InitPage() {
  // A page that is filled again starts from zero, so figures of an earlier download do not show.
  total_bytes = downloaded_bytes = 0;
  bytes_per_second = 0;
  remaining_seconds = 0;
  info_label_ = FindPageControlAs<ui::Label>(L"text_download_info");
  time_label_ = FindPageControlAs<ui::Label>(L"text_download_time");
  speed_label_ = FindPageControlAs<ui::Label>(L"text_download_speed");
  progress_ = FindPageControlAs<ui::Progress>(L"progress");
  control_button_ = FindPageControlAs<ui::Button>(L"btn_download_ctrl");
  for (ui::Label* label : {info_label_, time_label_, speed_label_})
    if (label)
      label->SetText(L"");
  SetProgress(0);
  if (control_button_)
    control_button_->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                                   return OnControlClick(args);
                                 }));
}

void TabAssetDownload::ReleaseControls() {
  info_label_ = time_label_ = speed_label_ = nullptr;
  progress_ = nullptr;
  control_button_ = nullptr;
}

void TabAssetDownload::RefreshTexts() {
  if (info_label_)
    info_label_->SetText(L" ");
  if (speed_label_)
    speed_label_->SetText(L"");
  if (time_label_)
    time_label_->SetTextId(L"STRING_RESOURCE_WAITING", true);
  if (control_button_)
    control_button_->SetFadeVisible(true);
  // A running download keeps the waiting texts until the Update methods are called again. A paused
  // one gets its last stored figures back here.
  if (!DownloadManager::GetInstance().paused)
    return;
  UpdateInfoText();
  UpdateSpeedText();
  UpdateTimeText();
}

void TabAssetDownload::UpdateInfoText() {
  // Without a positive total there is no percentage, so the label keeps its current text.
  if (!info_label_ || total_bytes <= 0)
    return;
  bool percent_first = LauncherData::GetInstance().GetSettings().languageType ==
                       launcher_windows::kPercentFirstLanguage;
  std::wstring value =
      launcher_windows::DownloadValueText(total_bytes, downloaded_bytes, percent_first);
  const wchar_t* pattern =
      LauncherFilesDownloading() ? L"STRING_DOWNLOAD_LAUNCHER" : L"STRING_DOWNLOAD_ASSET";
  info_label_->SetText(launcher_windows::LanguageTextWith(pattern, value));
}

void TabAssetDownload::UpdateSpeedText() {
  if (!speed_label_)
    return;
  uint64_t speed = launcher_windows::ShownSpeedBytes(bytes_per_second);
  speed_label_->SetText(launcher_windows::LanguageTextWith(L"STRING_DOWNLOAD_SPEED",
                                                           launcher_windows::ByteSizeText(speed)));
}

// Without a speed there is no estimate: the label stays empty rather than show a made-up time.
void TabAssetDownload::UpdateTimeText() {
  if (!time_label_)
    return;
  if (!launcher_windows::RemainingTimeShown(bytes_per_second, remaining_seconds)) {
    // The id set by RefreshTexts is cleared along with the text, so the waiting text does not stay
    // bound to the label.
    time_label_->SetTextId(L"");
    time_label_->SetText(L"");
    return;
  }
  time_label_->SetText(launcher_windows::LanguageTextWith(
      L"STRING_DOWNLOAD_TIME", launcher_windows::DurationText(remaining_seconds)));
}

void TabAssetDownload::ShowPaused(bool paused) {
  if (!control_button_)
    return;
  control_button_->SetEnabled(true);
  ApplyButtonLook(control_button_, paused ? L"btn_continue" : L"btn_pause");
  // On resume the speed label is left alone until UpdateSpeedText writes the next figure.
  if (paused && speed_label_)
    speed_label_->SetText(launcher_windows::LanguageTextWith(L"STRING_DOWNLOAD_SPEED", L"0.00KB"));
}

void TabAssetDownload::SetProgress(double percent) {
  if (!progress_)
    return;
  progress_->SetValue(launcher_windows::ClampedPercent(percent));
  progress_->Invalidate();
}

void TabAssetDownload::ShowApplyProgress(double percent) {
  // Within this class only RefreshTexts makes the button visible again.
  if (control_button_)
    control_button_->SetFadeVisible(false);
  SetProgress(percent);
}

bool TabAssetDownload::OnControlClick(ui::EventArgs* args) {
  // The separate null test matters because a null sender would equal a missing button.
  if (!args || args->Sender != control_button_ || !control_button_)
    return true;
  // Disabled until ShowPaused, so a second click cannot toggle again before the first has been
  // answered.
  control_button_->SetEnabled(false);
  LauncherData::GetInstance().ToggleDownloadPause();
  return true;
}

}  // namespace MainComponents
