/*
 * Base behaviour that the settings pages call into: it ties a page to its window, finds named
 * controls below the page, and decides whether new work on the game may start or a running game
 * takes over.
 */
#include "windows/setting_tab_page.h"

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/game/game_process.h"
#include "launcher/game/game_windows.h"
#include "windows/element_lookup.h"
#include "windows/main_form_flow.h"
#include "windows/setting_form.h"

namespace SettingComponents {

void TabPage::InitPage(const std::wstring& name, SettingForm* owner) {
  SetName(name);
  form = owner;
}

void TabPage::ReleaseControls() {
  form = nullptr;
}

ui::Control* TabPage::FindPageControl(const std::wstring& name) const {
  return MainComponents::FindControlBelow(*this, name);
}

bool TabPage::GameWorkAllowed() {
  return !launcher_windows::LauncherFlowCurrent() && !launcher_windows::GameFlowCurrent();
}

// Stops at the first condition that fails, leaving the dialog open; callers must return at once on
// true.
bool TabPage::HandOverToRunningGame() {
  LauncherData& data = LauncherData::GetInstance();
  if (!form || !IsGameRunning() || !BringGameWindowToFront(data))
    return false;
  form->DialogCancel();
  data.PostToMainWindow(kMsgHideToTray, 0, 0);
  return true;
}

}  // namespace SettingComponents
