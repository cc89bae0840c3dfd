#pragma once

// The asset page of a running download: what is downloaded of how much, the time left, the speed,
// the progress bar and the pause/continue button. The window stores the engine's figures here and
// asks for the labels again. UI thread.

#include <cstdint>

#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/progress.h"
#include "windows/tab_asset.h"

namespace MainComponents {

class TabAssetDownload : public TabAsset {
 public:
  void InitPage() override;
  void ReleaseControls() override;
  void RefreshTexts() override;

  void UpdateInfoText();
  void UpdateSpeedText();
  void UpdateTimeText();
  void ShowPaused(bool paused);
  // The bar's percentage, clamped to 0..100, repainted.
  void SetProgress(double percent);
  // The patch application after the download: the button goes, the bar shows its percentage.
  void ShowApplyProgress(double percent);

  int64_t total_bytes = 0;
  int64_t downloaded_bytes = 0;
  double bytes_per_second = 0;
  int32_t remaining_seconds = 0;

 private:
  bool OnControlClick(ui::EventArgs* args);

  ui::Label* info_label_ = nullptr;
  ui::Label* time_label_ = nullptr;
  ui::Label* speed_label_ = nullptr;
  ui::Progress* progress_ = nullptr;
  ui::Button* control_button_ = nullptr;
};

}  // namespace MainComponents
