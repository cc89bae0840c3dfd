/*
 * Shows one fixed text whatever value Refresh receives, and reports the finished state to the game
 * without consulting any download figures.
 */
#include "windows/tab_pre_dlc_finish.h"

#include "ui/controls/label.h"

namespace MainComponents {

namespace {

constexpr int32_t kFinishedState = 4;

}  // namespace

void TabPreDlcFinish::InitPage() {
  info_label_ = FindPageControlAs<ui::Label>(L"text_info");
  Refresh(0);
}

void TabPreDlcFinish::Refresh(int32_t) {
  if (info_label_)
    info_label_->SetTextId(L"STRING_PREDLC_FINISH", true);
}

void TabPreDlcFinish::ReportStateToGame() {
  SendStateToGame(kFinishedState);
}

}  // namespace MainComponents
