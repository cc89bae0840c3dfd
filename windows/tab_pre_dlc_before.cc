/*
 * Offers the pre-download, or its continuation, through a button and a clickable hint. Refresh
 * picks the look and text by whether an unfinished pre-download exists. On a click a busy main
 * flow only shows a box, an unfinished pre-download resumes at once, and otherwise PreDlcForm asks
 * first and its answer 1 leads to StartPreDownload. That disables the button until the next
 * Refresh.
 */
#include "windows/tab_pre_dlc_before.h"

#include "launcher/data/launcher_data.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/framework/event_args.h"
#include "windows/button_look.h"
#include "windows/pre_dlc_form.h"
#include "windows/tab_pre_dlc_rules.h"

namespace MainComponents {

namespace {

constexpr int32_t kBeforeState = 1;

}  // namespace

void TabPreDlcBefore::InitPage() {
  info_label_ = FindPageControlAs<ui::Label>(L"text_info");
  button_ = FindPageControlAs<ui::Button>(L"btn_download_ctrl");
  hint_box_ = FindPageControlAs<ui::Box>(L"box_hint");
  if (button_)
    button_->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                           return OnDownloadClick(args);
                         }));
  // When a part of the hint is missing, no hint handler is attached and the button remains the way
  // to start.
  if (JoinHintBox(hint_box_, FindPageControl(L"text_title"), info_label_))
    hint_box_->AttachBubbledEvent(
        ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) { return OnHintClick(args); }));
  Refresh(0);
}

void TabPreDlcBefore::ReleaseControls() {
  info_label_ = nullptr;
  button_ = nullptr;
  hint_box_ = nullptr;
}

void TabPreDlcBefore::Refresh(int32_t) {
  if (!info_label_ || !button_)
    return;
  button_->SetEnabled(true);
  bool unfinished = LauncherData::GetInstance().HasUnfinishedPreDownload();
  ApplyButtonLook(button_, unfinished ? L"btn_continue_predlc" : L"btn_download_predlc");
  info_label_->SetTextId(unfinished ? L"STRING_PREDLC_CONTINUE" : L"STRING_PREDLC_BEFORE", true);
}

void TabPreDlcBefore::ReportStateToGame() {
  SendStateToGame(kBeforeState);
}

bool TabPreDlcBefore::OnHintClick(ui::EventArgs* args) {
  if (!ComesFrom(args, hint_box_) || !button_)
    return false;
  if (IsPointInWithScrollOffset(args->MousePoint))
    button_->Activate();
  return false;
}

bool TabPreDlcBefore::OnDownloadClick(ui::EventArgs* args) {
  if (!args || !button_ || args->Sender != button_)
    return true;
  if (launcher_windows::MainFlowBusy()) {
    launcher_windows::ShowPreDlcOccupiedBox();
    return true;
  }
  if (LauncherData::GetInstance().HasUnfinishedPreDownload()) {
    StartPreDownload();
    return true;
  }
  PreDlcForm::Open(ToWeakCallback([this](int result) { OnPreDlcFormResult(result); }));
  return true;
}

void TabPreDlcBefore::OnPreDlcFormResult(int result) {
  if (result != 1)
    return;
  // The flow is tested again because it may have become busy while the form was open.
  if (launcher_windows::MainFlowBusy()) {
    launcher_windows::ShowPreDlcOccupiedBox();
    return;
  }
  StartPreDownload();
  // Only a pre-download accepted in the form is tracked here; the resume in OnDownloadClick does
  // not pass this line.
  LauncherData::GetInstance().TrackLauncherEvent("", "", "", "", "pre_install", false);
}

void TabPreDlcBefore::StartPreDownload() {
  if (button_)
    button_->SetEnabled(false);
  LauncherData& data = LauncherData::GetInstance();
  // The flag is set before the start call, for a resumed and for a new pre-download alike.
  data.predownload_resume = true;
  data.StartPreDownload();
}

}  // namespace MainComponents
