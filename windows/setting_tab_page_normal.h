#pragma once

// The settings window's "General Settings" page: language, start with the system, what closing
// does, automatic updates, and the two speed limits. Every control edits the window's copy of
// the settings; the speed edits store a value only once it is clamped to its range. UI thread.

#include <cstdint>
#include <string>

#include "launcher/data/launcher_settings.h"
#include "ui/controls/check_box.h"
#include "ui/controls/option.h"
#include "windows/setting_tab_page.h"

namespace ui {
class Combo;
class RichEdit;
}  // namespace ui

namespace SettingComponents {

class TabPageNormal : public TabPage {
 public:
  void InitPage(const std::wstring& name, SettingForm* owner) override;
  void ReleaseControls() override;
  void OnPagesScrolled() override;

 private:
  // One speed limit: its two options and edit, and the fields of the copy they edit.
  struct SpeedRow {
    const wchar_t* no_limit_name;
    const wchar_t* limit_name;
    const wchar_t* edit_name;
    bool LauncherSettings::*limit;
    int32_t LauncherSettings::*speed;
  };

  void InitLanguage();
  void FillLanguageCombo();
  void InitCloseAndUpdateOptions();
  void InitSpeedRow(const SpeedRow& row);
  // The pair of options edits one flag of the copy: on selects the first, off the second.
  void BindOptionPair(ui::Option* on, ui::Option* off, bool LauncherSettings::*field);
  bool OnLanguageSelected(ui::EventArgs* args);
  bool OnSpeedTextChange(ui::RichEdit* edit, ui::EventArgs* args);
  bool OnSpeedCommit(ui::RichEdit* edit, int32_t LauncherSettings::*speed, ui::EventArgs* args);

  ui::Combo* language_combo_ = nullptr;
  ui::CheckBox* start_check_ = nullptr;
  ui::Option* tray_option_ = nullptr;
  ui::Option* exit_option_ = nullptr;
  ui::Option* update_on_option_ = nullptr;
  ui::Option* update_off_option_ = nullptr;
  // The typing rule writes the edit's text from the edit's own change event.
  bool rewriting_speed_ = false;
};

}  // namespace SettingComponents
