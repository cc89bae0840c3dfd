/*
 * Keeps the count label and progress bar of the check page, each used only if the skin had it, so
 * a missing one is skipped.
 */
#include "windows/tab_asset_check.h"

#include "windows/main_form_flow.h"
#include "windows/tab_asset_texts.h"

namespace MainComponents {

void TabAssetCheck::InitPage() {
  count_label_ = FindPageControlAs<ui::Label>(L"text_check_asset");
  progress_ = FindPageControlAs<ui::Progress>(L"progress");
  if (count_label_)
    count_label_->SetText(L"");
  if (progress_) {
    progress_->SetValue(0);
    progress_->Invalidate();
  }
}

void TabAssetCheck::ReleaseControls() {
  count_label_ = nullptr;
  progress_ = nullptr;
}

void TabAssetCheck::ShowProgress(WPARAM counts, LPARAM percent) {
  if (count_label_)
    count_label_->SetText(launcher_windows::CheckCountText(counts));
  if (progress_) {
    // The percentage is clamped before it reaches the bar: 150 shows as 100 and -5 as 0.
    progress_->SetValue(launcher_windows::ClampedPercent(static_cast<double>(percent)));
    progress_->Invalidate();
  }
}

}  // namespace MainComponents
