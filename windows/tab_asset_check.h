#pragma once

// The asset page of the file check and the patch application: the counts and the progress bar.
// UI thread.

#include "platform/win32/window_api.h"
#include "ui/controls/label.h"
#include "ui/controls/progress.h"
#include "windows/tab_asset.h"

namespace MainComponents {

class TabAssetCheck : public TabAsset {
 public:
  void InitPage() override;
  void ReleaseControls() override;

  // counts: done in the low 16 bits, total above them, 0 for none; percent clamped to 0..100.
  void ShowProgress(WPARAM counts, LPARAM percent);

 private:
  ui::Label* count_label_ = nullptr;
  ui::Progress* progress_ = nullptr;
};

}  // namespace MainComponents
