#pragma once

// The pre-download page of a running pre-download: the animated title, the percentage, the bar
// and the pause/continue button; while the pointer rests on the hint a popup above it shows the
// size, the time left and the speed. The window hands it the download figures while the
// pre-download downloads, and answers the game's questions from what it kept. UI thread.

#include <memory>
#include <string>

#include "windows/tab_pre_dlc.h"

class PreDlcPopupForm;

namespace ui {
class Progress;
template <typename Base>
class ButtonTemplate;
using Button = ButtonTemplate<Control>;
template <typename Base>
class LabelTemplate;
using Label = LabelTemplate<Control>;
}  // namespace ui

namespace MainComponents {

class TabPreDlcDownload : public TabPreDlc {
 public:
  TabPreDlcDownload();
  ~TabPreDlcDownload() override;

  void InitPage() override;
  void ReleaseControls() override;
  // 0 checking, 1 downloading, -1 stopped; -11 the texts only.
  void Refresh(int32_t value) override;
  void ReportStateToGame() override;

  void SetProgress(int64_t total, int64_t downloaded);
  void SetSpeedAndTime(int32_t seconds, int32_t bytes_per_second);
  void ShowPaused(bool paused);
  // One step of the dots behind the title; nothing while the page shows itself stopped.
  void AnimateTitle();
  void ClosePopup();
  void ResetSpeedAndTime();
  void UpdatePercentText();

  // The main flow is busy, the downloads are paused or the pre-download stopped.
  bool ShowsStopped() const;
  int32_t activity() const { return activity_; }
  int64_t total_bytes() const { return total_bytes_; }
  int64_t downloaded_bytes() const { return downloaded_bytes_; }
  int32_t remaining_seconds() const { return remaining_seconds_; }
  int32_t speed() const { return speed_; }
  const std::wstring& size_text() const { return size_text_; }
  const std::wstring& time_text() const { return time_text_; }
  const std::wstring& speed_text() const { return speed_text_; }
  // The open popup, or null.
  PreDlcPopupForm* popup() const;

 private:
  bool OnControlClick(ui::EventArgs* args);
  bool OnHintClick(ui::EventArgs* args);
  bool OnHintMouseEnter(ui::EventArgs* args);
  bool OnHintMouseLeave(ui::EventArgs* args);
  void OpenPopup();
  // The title for the activity: downloading, or checking while it is 0.
  const wchar_t* RunningTitleId() const;
  void ShowTitleText(const std::wstring& text);

  ui::Label* title_label_ = nullptr;
  ui::Label* info_label_ = nullptr;
  ui::Progress* progress_ = nullptr;
  ui::Button* button_ = nullptr;
  ui::Box* hint_box_ = nullptr;
  // The popup deletes itself with its window; the flag tells whether it is still there.
  PreDlcPopupForm* popup_ = nullptr;
  std::weak_ptr<tbase::WeakFlag> popup_alive_;

  int32_t activity_ = 0;
  int32_t saved_activity_ = 0;
  int32_t dots_ = 0;
  std::wstring size_text_;
  std::wstring time_text_;
  std::wstring speed_text_;
  int64_t total_bytes_ = 0;
  int64_t downloaded_bytes_ = 0;
  int32_t remaining_seconds_ = 0;
  int32_t speed_ = 0;
};

}  // namespace MainComponents
