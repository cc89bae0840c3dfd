/*
 * Keeps the latest figures, texts and activity as members and copies them to the page's controls
 * and to the popup while that is open, so a popup opened later starts from current texts. Figures
 * come in through SetProgress and SetSpeedAndTime, changes of state through Refresh and
 * ShowPaused. Clicks go out to LauncherData, which toggles a running download or starts one. The
 * control pointers are null before InitPage and after ReleaseControls, so methods test them before
 * use.
 */
#include "windows/tab_pre_dlc_download.h"

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/progress.h"
#include "ui/controls/tab_box.h"
#include "ui/core/language_table.h"
#include "ui/framework/event_args.h"
#include "ui/framework/window.h"
#include "windows/button_look.h"
#include "windows/main_form_flow.h"
#include "windows/pre_dlc_popup_form.h"
#include "windows/tab_asset_texts.h"
#include "windows/tab_pre_dlc_rules.h"

namespace MainComponents {

namespace {

constexpr int32_t kStoppedState = 2;
constexpr int32_t kRunningState = 3;
constexpr int32_t kStopped = -1;
constexpr int32_t kTextsOnly = -11;
constexpr int kDotSteps = 4;

constexpr wchar_t kPauseLook[] = L"btn_pause_predlc";
constexpr wchar_t kContinueLook[] = L"btn_continue_predlc";
constexpr wchar_t kPausedTitle[] = L"STRING_PREDLC_PAUSE";
constexpr wchar_t kDownloadTitle[] = L"STRING_PREDLC_DOWNLOAD";
constexpr wchar_t kCheckTitle[] = L"STRING_CHECK_ASSET";
constexpr wchar_t kNoSize[] = L"(--/--)";
constexpr wchar_t kNoTime[] = L"--:--:--";
constexpr wchar_t kNoSpeed[] = L"0KB/S";

std::wstring LanguageText(const wchar_t* id) {
  return ui::LanguageTable::GetInstance().GetString(id);
}

bool DownloadsPaused() {
  return DownloadManager::GetInstance().paused;
}

}  // namespace

// No popup exists yet, so the reset only fills the two texts with their placeholders.
TabPreDlcDownload::TabPreDlcDownload() : size_text_(kNoSize) {
  ResetSpeedAndTime();
}

// The popup is a window of its own and has to be closed here, or it could outlive the page it
// belongs to.
TabPreDlcDownload::~TabPreDlcDownload() {
  ClosePopup();
}

void TabPreDlcDownload::InitPage() {
  title_label_ = FindPageControlAs<ui::Label>(L"text_title");
  info_label_ = FindPageControlAs<ui::Label>(L"text_info");
  progress_ = FindPageControlAs<ui::Progress>(L"progress");
  button_ = FindPageControlAs<ui::Button>(L"btn_download_ctrl");
  hint_box_ = FindPageControlAs<ui::Box>(L"box_hint");
  ShowTitleText(LanguageText(kCheckTitle));
  if (info_label_)
    info_label_->SetText(L"");
  if (progress_) {
    progress_->SetValue(0);
    progress_->Invalidate();
  }
  if (button_)
    button_->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                           return OnControlClick(args);
                         }));
  // Without a usable hint box the page still works through its button; only the popup and the
  // click on the hint are lost.
  if (!JoinHintBox(hint_box_, title_label_, info_label_))
    return;
  hint_box_->AttachBubbledEvent(
      ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) { return OnHintClick(args); }));
  hint_box_->AttachBubbledEvent(ui::kEventMouseEnter, ToWeakCallback([this](ui::EventArgs* args) {
                                  return OnHintMouseEnter(args);
                                }));
  hint_box_->AttachBubbledEvent(ui::kEventMouseLeave, ToWeakCallback([this](ui::EventArgs* args) {
                                  return OnHintMouseLeave(args);
                                }));
}

void TabPreDlcDownload::ReleaseControls() {
  ClosePopup();
  title_label_ = info_label_ = nullptr;
  progress_ = nullptr;
  button_ = nullptr;
  hint_box_ = nullptr;
  // Only the activity and the dots start over. The figures and their texts stay, so the getters
  // still answer after the controls are gone.
  activity_ = saved_activity_ = 0;
  dots_ = 0;
}

// Stores the value first and then derives look and title from ShowsStopped. Refresh(1) during a
// global pause therefore records a download but still shows the paused title and the continue
// look.
void TabPreDlcDownload::Refresh(int32_t value) {
  if (!button_)
    return;
  if (value == kStopped) {
    ResetSpeedAndTime();
    // Both are set, so that a later ShowPaused(false) does not bring back an activity from before
    // the stop.
    activity_ = saved_activity_ = kStopped;
    button_->SetEnabled(true);
  } else if (value == kTextsOnly) {
    // The activity and the button's enabled state stay as they are; the look and the title below
    // are still applied again.
    UpdatePercentText();
  } else {
    activity_ = saved_activity_ = value;
    button_->SetEnabled(true);
  }
  if (ShowsStopped()) {
    ApplyButtonLook(button_, kContinueLook);
    ShowTitleText(LanguageText(kPausedTitle));
    return;
  }
  ApplyButtonLook(button_, kPauseLook);
  ShowTitleText(LanguageText(RunningTitleId()));
}

void TabPreDlcDownload::ReportStateToGame() {
  SendStateToGame(ShowsStopped() ? kStoppedState : kRunningState);
}

// Just activity_ belongs to the page. The other two conditions are read anew at each call, so the
// answer can change without a Refresh.
bool TabPreDlcDownload::ShowsStopped() const {
  return launcher_windows::MainFlowBusy() || DownloadsPaused() || activity_ < 0;
}

// popup_ dangles once the popup has deleted itself, so code that uses the popup asks here instead
// of reading the member.
PreDlcPopupForm* TabPreDlcDownload::popup() const {
  return popup_alive_.expired() ? nullptr : popup_;
}

void TabPreDlcDownload::ClosePopup() {
  if (PreDlcPopupForm* open = popup())
    open->Close(1);
  popup_ = nullptr;
  popup_alive_.reset();
}

void TabPreDlcDownload::ResetSpeedAndTime() {
  speed_text_ = kNoSpeed;
  time_text_ = kNoTime;
  if (PreDlcPopupForm* open = popup())
    open->SetTimeAndSpeed(time_text_, speed_text_);
}

// With no positive total the label keeps its last text instead of being emptied.
void TabPreDlcDownload::UpdatePercentText() {
  if (!info_label_ || total_bytes_ <= 0)
    return;
  bool percent_first = LauncherData::GetInstance().GetSettings().languageType ==
                       launcher_windows::kPercentFirstLanguage;
  info_label_->SetText(
      launcher_windows::PreDlcPercentText(total_bytes_, downloaded_bytes_, percent_first));
}

// A count below zero or past the total is kept for the game's question but shown nowhere.
void TabPreDlcDownload::SetProgress(int64_t total, int64_t downloaded) {
  total_bytes_ = total;
  downloaded_bytes_ = downloaded;
  if (total < downloaded || downloaded < 0)
    return;
  // A total of 0 gets this far only with 0 downloaded and fills the bar, while the percent label
  // stays unchanged. With 50 of 200 the ratio is 0.25 and the bar stands at 25.
  float ratio = total > 0 ? static_cast<float>(downloaded) / static_cast<float>(total) : 1.0f;
  UpdatePercentText();
  if (progress_) {
    progress_->SetValue(static_cast<double>(ratio * 100.0f));
    progress_->Invalidate();
  }
  // The text is stored even with no popup open, because OpenPopup passes it on.
  size_text_ = launcher_windows::PreDlcSizeText(total, downloaded);
  if (PreDlcPopupForm* open = popup())
    if (ui::Label* size_label = open->size_label())
      size_label->SetText(size_text_);
}

// The raw numbers are kept for the getters even when negative; only the texts replace them, with
// the empty time or a speed of zero.
void TabPreDlcDownload::SetSpeedAndTime(int32_t seconds, int32_t bytes_per_second) {
  remaining_seconds_ = seconds;
  time_text_ = launcher_windows::PreDlcTimeText(seconds);
  speed_ = bytes_per_second;
  speed_text_ = launcher_windows::PreDlcSpeedText(bytes_per_second);
  if (PreDlcPopupForm* open = popup())
    open->SetTimeAndSpeed(time_text_, speed_text_);
}

void TabPreDlcDownload::ShowPaused(bool paused) {
  LauncherData& data = LauncherData::GetInstance();
  // Takes the download manager's own pause flag, not the argument.
  data.predownload_user_paused = DownloadsPaused();
  if (button_) {
    button_->SetEnabled(true);
    ApplyButtonLook(button_, paused ? kContinueLook : kPauseLook);
  }
  if (paused) {
    // Pausing a download with activity 1 saves 1 and sets -1; continuing puts the 1 back.
    saved_activity_ = activity_;
    activity_ = kStopped;
    ShowTitleText(LanguageText(kPausedTitle));
    ResetSpeedAndTime();
  } else {
    // Has to come before RunningTitleId, which takes any value but 0 for downloading: a leftover
    // -1 would hide that the page was still checking.
    activity_ = saved_activity_;
    ShowTitleText(LanguageText(RunningTitleId()));
  }
  SendStateToGame(paused ? kStoppedState : kRunningState);
}

// The dots run 1, 2, 3, 0 and around again. A stopped page returns first, so the paused title is
// not overwritten.
void TabPreDlcDownload::AnimateTitle() {
  if (ShowsStopped())
    return;
  dots_ = (dots_ + 1) % kDotSteps;
  ShowTitleText(launcher_windows::PreDlcAnimatedTitle(RunningTitleId(), dots_));
}

const wchar_t* TabPreDlcDownload::RunningTitleId() const {
  return activity_ != 0 ? kDownloadTitle : kCheckTitle;
}

void TabPreDlcDownload::ShowTitleText(const std::wstring& text) {
  if (title_label_)
    title_label_->SetText(text);
}

bool TabPreDlcDownload::OnControlClick(ui::EventArgs* args) {
  if (!args || !button_ || args->Sender != button_)
    return true;
  // Checked before the button is disabled, so a refused click leaves it usable.
  if (launcher_windows::MainFlowBusy()) {
    launcher_windows::ShowPreDlcOccupiedBox();
    return true;
  }
  // Blocks a second click until ShowPaused, or a Refresh with a value other than -11, enables the
  // button again.
  button_->SetEnabled(false);
  LauncherData& data = LauncherData::GetInstance();
  // A running download is only toggled, which pauses or continues it; otherwise the pre-download
  // is started anew as a resume.
  if (launcher_windows::PreDownloadDownloads()) {
    data.ToggleDownloadPause();
    return true;
  }
  // Both flags are set before the start, so that code run by the call already finds them.
  data.predownload_user_paused = false;
  data.predownload_resume = true;
  data.StartPreDownload();
  return true;
}

bool TabPreDlcDownload::OnHintClick(ui::EventArgs* args) {
  // Goes through the button instead of calling OnControlClick directly, since that handler accepts
  // only events whose sender is the button.
  if (ComesFrom(args, hint_box_) && button_)
    button_->Activate();
  return false;
}

bool TabPreDlcDownload::OnHintMouseEnter(ui::EventArgs* args) {
  // The event bubbles up from the labels too, so entering one of them while the popup is open must
  // not create a second popup.
  if (ComesFrom(args, hint_box_) && !popup())
    OpenPopup();
  return false;
}

// Moving between the hint's own labels is no leaving: the popup stays instead of closing and
// opening again.
bool TabPreDlcDownload::OnHintMouseLeave(ui::EventArgs* args) {
  if (!ComesFrom(args, hint_box_))
    return false;
  ui::Window* window = GetWindow();
  // Without a window the new hover is unknown, and the popup closes.
  if (!window || !IsWithin(window->GetNewHover(), hint_box_))
    ClosePopup();
  return false;
}

void TabPreDlcDownload::OpenPopup() {
  ui::TabBox* tab_box = GetTabBox();
  if (!tab_box)
    return;
  auto* popup = new PreDlcPopupForm;
  // Taken before the placement, because afterwards the pointer alone cannot tell whether the popup
  // still exists.
  std::weak_ptr<tbase::WeakFlag> alive = popup->GetWeakFlag();
  if (!popup->PlaceBesideMainWindow(tab_box->GetPos(), size_text_, time_text_, speed_text_)) {
    // A refused skin has deleted the popup already; any other failure has not.
    if (!alive.expired())
      delete popup;
    return;
  }
  // Stored only after success, so a failed popup is never reachable through popup().
  popup_ = popup;
  popup_alive_ = alive;
}

}  // namespace MainComponents
