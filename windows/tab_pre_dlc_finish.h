#pragma once

// The pre-download page once the next version is fetched: it waits for the release. UI thread.

#include "windows/tab_pre_dlc.h"

namespace ui {
template <typename Base>
class LabelTemplate;
using Label = LabelTemplate<Control>;
}  // namespace ui

namespace MainComponents {

class TabPreDlcFinish : public TabPreDlc {
 public:
  void InitPage() override;
  void ReleaseControls() override { info_label_ = nullptr; }
  void Refresh(int32_t value) override;
  void ReportStateToGame() override;

 private:
  ui::Label* info_label_ = nullptr;
};

}  // namespace MainComponents
