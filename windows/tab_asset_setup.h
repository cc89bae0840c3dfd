#pragma once

// The asset page before the game is installed: the install folder and the button that opens the
// install-path dialog, whose OK installs the game. UI thread.

#include "ui/controls/label.h"
#include "windows/tab_asset.h"

namespace MainComponents {

class TabAssetSetup : public TabAsset {
 public:
  void InitPage() override;
  void ReleaseControls() override;
  void RefreshTexts() override;

  // The install-path dialog's answer: 1 installs, anything else does nothing.
  void OnSetupPathResult(int result);

 private:
  bool OnSetPathClick(ui::EventArgs* args);
  void ShowGamePath();

  ui::Label* title_label_ = nullptr;
  ui::Label* path_label_ = nullptr;
};

}  // namespace MainComponents
