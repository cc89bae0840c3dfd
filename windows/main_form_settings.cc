// The settings button: the settings window opens over the main window, and a confirmed window
// that made an automatic update possible starts it at once.

#include "ui/framework/control.h"
#include "ui/framework/event_args.h"
#include "windows/main_form.h"
#include "windows/main_form_flow.h"
#include "windows/setting_form.h"

bool MainForm::OnClick(ui::EventArgs* args) {
  if (!args || !args->Sender || args->Sender->GetName() != L"btn_settings")
    return true;
  bool could_update_before = launcher_windows::AutomaticUpdateAllowed();
  SettingForm::Open(GetHWND(), ToWeakCallback([this, could_update_before](int result) {
                      OnSettingsClosed(result, could_update_before);
                    }));
  return true;
}

void MainForm::OnSettingsClosed(int result, bool could_update_before) {
  if (result == 0 || could_update_before)
    return;
  if (launcher_windows::AutomaticUpdateAllowed())
    UpdateGameButton();
}

void MainForm::RefreshSettingWindow() {
  if (SettingForm* settings = SettingForm::FindOpen())
    settings->RefreshPages();
}
