/*
 * Fills the general page's controls from the window's settings copy and writes the player's
 * changes back to it through event handlers. InitPage does the wiring once: the language combo,
 * the start check box, two option pairs and two speed rows, the last two kinds sharing one routine
 * each through pointers to LauncherSettings members. Typing in a speed edit only tidies its text;
 * the number reaches the copy on focus loss or Return. ReleaseControls clears form, after which
 * the handlers leave the settings alone.
 */
#include "windows/setting_tab_page_normal.h"

#include "launcher/data/launcher_data.h"
#include "ui/controls/combo.h"
#include "ui/controls/list_box.h"
#include "ui/controls/rich_edit.h"
#include "ui/core/language_table.h"
#include "ui/framework/event_args.h"
#include "windows/setting_form.h"
#include "windows/setting_speed_text.h"

namespace SettingComponents {

namespace {

// The order the combo lists the languages in; 2 (Japanese) is not offered.
constexpr int kLanguageDisplayOrder[] = {0, 6, 15, 14, 12, 9, 8, 1, 4, 3, 7, 10, 11, 17, 5, 13, 16};

// The combo's position for a language type: 6 gives 1 and 15 gives 2. A type that is not listed,
// such as 2, gives 0, the first entry.
int DisplayPosition(int language_type) {
  for (int i = 0; i < static_cast<int>(std::size(kLanguageDisplayOrder)); ++i) {
    if (kLanguageDisplayOrder[i] == language_type)
      return i;
  }
  return 0;
}

// The leading decimal number of a data id, 0 when it starts with no digit.
int LeadingNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    // The size test comes before the multiplication, so a long run of digits stops early and
    // cannot overflow. "12" is read as 1, then 12.
    if (c < '0' || c > '9' || value > kLanguageCount)
      break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// The owner must not be null: the initial values are read from its settings without a check. The
// base call comes first because it sets form, which the steps below use.
void TabPageNormal::InitPage(const std::wstring& name, SettingForm* owner) {
  TabPage::InitPage(name, owner);
  InitLanguage();
  if (auto* tip = FindPageControl(L"speed_tip"))
    tip->SetToolTipTextId(L"STRING_DOWNLOAD_LIMIT_TIP");
  if (auto* tip = FindPageControl(L"predlc_speed_tip"))
    tip->SetToolTipTextId(L"STRING_PREDLC_LIMIT_TIP");
  start_check_ = FindPageControlAs<ui::CheckBox>(L"checkbox_start");
  if (start_check_) {
    start_check_->Selected(form->settings.automaticStart, false);
    // One callback serves both events; the event type tells whether the box was ticked or cleared.
    auto on_change = ToWeakCallback([this](ui::EventArgs* args) {
      if (args && args->Sender == start_check_ && form)
        form->settings.automaticStart = args->Type == ui::kEventSelect;
      return true;
    });
    start_check_->AttachEvent(ui::kEventSelect, on_change);
    start_check_->AttachEvent(ui::kEventUnselect, on_change);
  }
  InitCloseAndUpdateOptions();
  InitSpeedRow({L"option_nolimit_speed", L"option_limit_speed", L"text_speed",
                &LauncherSettings::downloadLimit, &LauncherSettings::downloadSpeed});
  InitSpeedRow({L"predlc_option_nolimit_speed", L"predlc_option_limit_speed", L"predlc_text_speed",
                &LauncherSettings::predlcLimit, &LauncherSettings::predlcSpeed});
  // This page does not override RefreshState, so the base's empty body runs.
  RefreshState();
}

void TabPageNormal::InitLanguage() {
  auto* group = FindPageControl(L"vbox_set_language");
  if (!group)
    return;
  group->SetFadeVisible(true);
  language_combo_ = FindPageControlAs<ui::Combo>(L"combo_set_language");
  if (!language_combo_)
    return;
  FillLanguageCombo();
  ui::ListBox* list = language_combo_->GetListBox();
  // The selected entry comes from the launcher's stored settings, not from the window's copy. A
  // stored type of 2 shows the first entry, while the copy keeps its value until the player picks
  // a language.
  int position = DisplayPosition(LauncherData::GetInstance().GetSettings().languageType);
  language_combo_->SelectItem(position);
  // Done only for a list without a scroll range: its own position is set again before the selected
  // item is scrolled to the top.
  if (!list->HasVerticalScrollRange()) {
    list->SetPos(list->GetPos());
    list->ScrollItemToTop(list->GetItemAt(language_combo_->GetCurSel()));
  }
  // Attached after the initial selection, so a select event raised during that step finds no
  // handler here and cannot change the copy.
  list->AttachEvent(ui::kEventSelect, ToWeakCallback([this](ui::EventArgs* args) {
                      return OnLanguageSelected(args);
                    }));
}

void TabPageNormal::FillLanguageCombo() {
  ui::LanguageTable& texts = ui::LanguageTable::GetInstance();
  for (int language_type : kLanguageDisplayOrder) {
    auto* item = new ui::ListContainerElement;
    item->ApplyClass(L"language_item");
    // The data id carries the language type, since the position in the combo differs from it.
    // OnLanguageSelected reads it back: position 1 holds "6", which stores 6.
    item->SetUTF8DataID(std::to_string(language_type));
    // The name table is indexed by language type, not by position, so it must reach 17, the
    // largest type listed.
    item->SetUTF8Text(texts.GetStringUtf8(kLanguageNameIds[language_type]));
    language_combo_->Add(item);
  }
}

bool TabPageNormal::OnLanguageSelected(ui::EventArgs* args) {
  if (!language_combo_ || !form || !args || args->Sender != language_combo_->GetListBox())
    return false;
  ui::Control* item = language_combo_->GetListBox()->GetItemAt(language_combo_->GetCurSel());
  if (item)
    form->settings.languageType = LeadingNumber(item->GetUTF8DataID());
  return false;
}

void TabPageNormal::InitCloseAndUpdateOptions() {
  tray_option_ = FindPageControlAs<ui::Option>(L"option_trayicon");
  exit_option_ = FindPageControlAs<ui::Option>(L"option_exit");
  update_on_option_ = FindPageControlAs<ui::Option>(L"option_on");
  update_off_option_ = FindPageControlAs<ui::Option>(L"option_off");
  BindOptionPair(tray_option_, exit_option_, &LauncherSettings::closeToHide);
  BindOptionPair(update_on_option_, update_off_option_, &LauncherSettings::autoUpdate);
}

// Nothing is wired unless both options exist. With closeToHide true, the tray option starts
// selected; selecting the exit option then writes false. Only select events are handled, so the
// option that loses its selection writes nothing.
void TabPageNormal::BindOptionPair(ui::Option* on, ui::Option* off, bool LauncherSettings::*field) {
  if (!on || !off)
    return;
  bool value = form->settings.*field;
  on->Selected(value, false);
  off->Selected(!value, false);
  for (ui::Option* option : {on, off}) {
    bool chosen = option == on;
    option->AttachEvent(ui::kEventSelect,
                        ToWeakCallback([this, option, chosen, field](ui::EventArgs* args) {
                          if (args && args->Sender == option && form)
                            form->settings.*field = chosen;
                          return true;
                        }));
  }
}

// The row is wired only when all three controls are found. The edit is enabled only while the
// limit option is chosen, but its number stays in the copy either way.
void TabPageNormal::InitSpeedRow(const SpeedRow& row) {
  auto* no_limit = FindPageControlAs<ui::Option>(row.no_limit_name);
  auto* limit = FindPageControlAs<ui::Option>(row.limit_name);
  auto* edit = FindPageControlAs<ui::RichEdit>(row.edit_name);
  if (!no_limit || !limit || !edit)
    return;
  bool limited = form->settings.*row.limit;
  no_limit->Selected(!limited, false);
  limit->Selected(limited, false);
  edit->SetUTF8Text(std::to_string(form->settings.*row.speed));
  edit->SetEnabled(limited);
  for (ui::Option* option : {no_limit, limit}) {
    bool limits = option == limit;
    // The lambda takes the loop's values and the edit by copy, because it runs long after this
    // function has returned and no member keeps the edit.
    option->AttachEvent(ui::kEventSelect, ToWeakCallback([this, option, limits, edit,
                                                          field = row.limit](ui::EventArgs* args) {
                          if (!args || args->Sender != option || !form)
                            return true;
                          form->settings.*field = limits;
                          edit->SetEnabled(limits);
                          return true;
                        }));
  }
  edit->AttachEvent(ui::kEventTextChange, ToWeakCallback([this, edit](ui::EventArgs* args) {
                      return OnSpeedTextChange(edit, args);
                    }));
  auto commit = ToWeakCallback([this, edit, speed = row.speed](ui::EventArgs* args) {
    return OnSpeedCommit(edit, speed, args);
  });
  edit->AttachEvent(ui::kEventKillFocus, commit);
  edit->AttachEvent(ui::kEventReturn, commit);
}

bool TabPageNormal::OnSpeedTextChange(ui::RichEdit* edit, ui::EventArgs* args) {
  if (!args || args->Sender != edit || rewriting_speed_)
    return true;
  std::string text = edit->GetUTF8Text();
  // "020" becomes "20" and "20000" becomes "10240", while "50" stays, as the lower bound applies
  // only on commit. Text that is already in this form is not written again.
  std::string typed = TypedSpeedText(text);
  if (typed == text)
    return true;
  // The flag makes the handler ignore a change event raised by its own write.
  rewriting_speed_ = true;
  edit->SetUTF8Text(typed);
  rewriting_speed_ = false;
  return true;
}

bool TabPageNormal::OnSpeedCommit(ui::RichEdit* edit,
                                  int32_t LauncherSettings::*speed,
                                  ui::EventArgs* args) {
  if (!args || args->Sender != edit || !form)
    return true;
  int value = CommittedSpeed(edit->GetUTF8Text());
  // "50" is stored and shown as 100. The text written here is a plain number in range, which the
  // typing rule leaves unchanged, so the change event needs no flag.
  edit->SetUTF8Text(std::to_string(value));
  form->settings.*speed = value;
  return true;
}

void TabPageNormal::OnPagesScrolled() {
  if (language_combo_)
    language_combo_->Deactivate();
}

void TabPageNormal::ReleaseControls() {
  language_combo_ = nullptr;
  start_check_ = nullptr;
  tray_option_ = exit_option_ = nullptr;
  update_on_option_ = update_off_option_ = nullptr;
  TabPage::ReleaseControls();
}

}  // namespace SettingComponents
