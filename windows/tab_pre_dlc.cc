/*
 * Gives the pre-download pages their shared lookup, event-origin tests and state report, which
 * sends 0 unless a page overrides it.
 */
#include "windows/tab_pre_dlc.h"

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "ui/framework/event_args.h"
#include "windows/element_lookup.h"

namespace MainComponents {

void TabPreDlc::ReportStateToGame() {
  SendStateToGame(0);
}

void TabPreDlc::SendStateToGame(int32_t code) {
  LauncherData::GetInstance().PostToGame(kMsgPreDlcState, 0, code);
}

ui::Control* TabPreDlc::FindPageControl(const std::wstring& name) {
  return FindControlBelow(*this, name);
}

bool TabPreDlc::JoinHintBox(ui::Box* hint_box, ui::Control* title, ui::Control* info) {
  // All three are tested before the first reparenting, so a missing one never leaves one label
  // moved and the other not.
  if (!hint_box || !title || !info)
    return false;
  title->SetWindowAndParent(GetWindow(), hint_box, false);
  info->SetWindowAndParent(GetWindow(), hint_box, false);
  return true;
}

bool TabPreDlc::IsWithin(const ui::Control* control, const ui::Control* box) {
  if (!box)
    return false;
  // The walk starts at the control itself, so the box counts as within itself; a null control
  // gives false.
  for (const ui::Control* walk = control; walk; walk = walk->GetParent()) {
    if (walk == box)
      return true;
  }
  return false;
}

bool TabPreDlc::ComesFrom(const ui::EventArgs* args, const ui::Control* box) {
  return args && IsWithin(args->Sender, box);
}

}  // namespace MainComponents
