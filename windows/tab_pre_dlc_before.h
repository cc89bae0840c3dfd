#pragma once

// The pre-download page that offers the next version: its button starts the pre-download, after
// the player confirmed it in the pre-download dialog, or continues one left unfinished. A click
// on the hint presses the button too. UI thread.

#include "windows/tab_pre_dlc.h"

namespace ui {
template <typename Base>
class ButtonTemplate;
using Button = ButtonTemplate<Control>;
template <typename Base>
class LabelTemplate;
using Label = LabelTemplate<Control>;
}  // namespace ui

namespace MainComponents {

class TabPreDlcBefore : public TabPreDlc {
 public:
  void InitPage() override;
  void ReleaseControls() override;
  void Refresh(int32_t value) override;
  void ReportStateToGame() override;

  // The pre-download dialog's answer: 1 starts the pre-download, anything else does nothing.
  void OnPreDlcFormResult(int result);

 private:
  bool OnDownloadClick(ui::EventArgs* args);
  bool OnHintClick(ui::EventArgs* args);
  void StartPreDownload();

  ui::Label* info_label_ = nullptr;
  ui::Button* button_ = nullptr;
  ui::Box* hint_box_ = nullptr;
};

}  // namespace MainComponents
