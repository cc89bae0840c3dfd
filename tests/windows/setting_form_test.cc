// The settings window: it edits a copy that only a confirm applies, its keys, its page labels
// and the language it switches the running launcher to.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/skin_reload_service.h"
#include "launcher/data/state_id.h"
#include "platform/win32/top_level_window_api.h"
#include "tests/windows/setting_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo.h"
#include "ui/controls/label.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/option.h"
#include "ui/controls/rich_edit.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"

namespace test {
namespace {

// Written by hand, not by the launcher: a rewrite would show in its bytes.
constexpr char kHandWrittenSettings[] =
    "{ \"languageType\": 6, \"gamePath\": \"/games/tarn\", \"closeToHide\": true,\n"
    "  \"autoUpdate\": false, \"downloadLimit\": true, \"downloadSpeed\": 500,\n"
    "  \"predlcLimit\": false, \"predlcSpeed\": 2000, \"automaticStart\": false }\n";

// Runs the settings window against a settings file with known bytes. Each test starts from that
// file loaded into data_. The window edits its own copy, read through Copy(), and only a confirm
// carries the copy to data_ and the file. Tests therefore compare three places: the copy for what
// an edit did, data_ for what was applied, and the file for what was written.
class SettingWindowTest : public SettingFormTest {
 protected:
  // The base class makes the save folder, so it runs before the file is written. The file holds
  // only the language's number, 6, and the matching code is set by hand.
  void SetUp() override {
    SettingFormTest::SetUp();
    dir_.WriteFile("save/EnvConfig.json", kHandWrittenSettings);
    ASSERT_TRUE(data_.LoadSettings());
    data_.settings.language = "fr";
  }

  // Changes every setting of the general page through its controls.
  void EditEverything() {
    // Each step picks the opposite of what the file holds: language 6 becomes 15, autostart goes
    // on, closing exits, updates go on, the download limit goes off and the pre-download's goes
    // on.
    ChooseLanguage(L"Deutsch");
    Click(L"checkbox_start");
    Click(L"option_exit");
    Click(L"option_on");
    Click(L"option_nolimit_speed");
    Click(L"predlc_option_limit_speed");
    Click(L"predlc_text_speed");
    // From the end of the text, four Backspaces remove the four digits of "2000" before the new
    // number is typed.
    Key(VK_END);
    for (int i = 0; i < 4; ++i)
      Key(VK_BACK);
    Type(L"3000");
    // A click outside the edit takes the typing out of it before the test goes on.
    Click(L"wnd_title");
  }

  // Opens the language list and clicks the entry with that text.
  void ChooseLanguage(const std::wstring& text) {
    Click(L"combo_set_language");
    ui::Control* entry = nullptr;
    ui_.RunSync([&] {
      ui::ListBox* list = Setting<ui::Combo>(L"combo_set_language")->GetListBox();
      for (int i = 0; i < list->GetCount() && !entry; ++i) {
        auto* item = dynamic_cast<ui::ListContainerElement*>(list->GetItemAt(i));
        if (item && item->GetText() == text) {
          // The list may show only some of its languages, and a click lands on a place on screen,
          // so the entry is scrolled into sight first.
          list->ScrollItemToTop(item);
          entry = list->GetItemAt(i);
        }
      }
    });
    ASSERT_NE(entry, nullptr);
    Click(entry);
    Advance();
  }

  // The names must match those in the test's list, since any other text falls through to hiding to
  // the tray.
  void Leave(const std::string& way) {
    if (way == "cancel button")
      Click(L"btn_cancel");
    else if (way == "close button")
      Click(L"btn_close");
    else if (way == "Esc")
      Key(VK_ESCAPE);
    else if (way == "system close")
      ui_.RunSync([this] { DeliverCloseRequest(settings_->GetHWND()); });
    else
      Send(kMsgHideToTray);
  }

  // The launcher's one shared instance. What a test changes here stays, which is why SetUp loads
  // the file afresh.
  LauncherData& data_ = LauncherData::GetInstance();
};

TEST_F(SettingWindowTest, EveryWayButConfirmLeavesTheSettingsFileByteForByte) {
  const char* ways[] = {"cancel button", "close button", "Esc", "system close",
                        "hiding to the tray"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    OpenSettings();
    LauncherSettings before = data_.GetSettings();
    EditEverything();
    // Shows that the edits did reach the copy; otherwise an untouched file would prove nothing.
    EXPECT_EQ(Copy().languageType, 15);
    EXPECT_EQ(Copy().predlcSpeed, 3000);
    Leave(way);
    Advance();
    EXPECT_FALSE(SettingsOpen());
    ui_.RunSync([&] {
      EXPECT_EQ(results_, std::vector<int>{0});
      EXPECT_TRUE(IsWindowEnabled(window_));
    });
    // Emptied each time, so that {0} means one result for this way of leaving.
    results_.clear();
    EXPECT_EQ(SettingsFile(), kHandWrittenSettings);
    LauncherSettings after = data_.GetSettings();
    EXPECT_EQ(after.languageType, before.languageType);
    EXPECT_EQ(after.automaticStart, before.automaticStart);
    EXPECT_EQ(after.predlcSpeed, before.predlcSpeed);
    EXPECT_FALSE(data_.language_changed);
    EXPECT_FALSE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
    // Hiding to the tray takes the main window away with it, so it is shown again for whatever
    // comes next.
    ui_.RunSync([this] { ShowWindow(window_, SW_SHOW); });
  }
}

TEST_F(SettingWindowTest, ConfirmAppliesTheEditedCopyAndReportsOne) {
  OpenSettings();
  ui_.RunSync([this] { EXPECT_FALSE(IsWindowEnabled(window_)); });
  EditEverything();
  Click(L"btn_confirm");
  Advance();
  EXPECT_FALSE(SettingsOpen());
  ui_.RunSync([&] { EXPECT_EQ(results_, std::vector<int>{1}); });
  LauncherSettings now = data_.GetSettings();
  EXPECT_EQ(now.languageType, 15);
  EXPECT_EQ(now.language, "de");
  EXPECT_TRUE(now.automaticStart);
  EXPECT_FALSE(now.closeToHide);
  EXPECT_TRUE(now.autoUpdate);
  EXPECT_FALSE(now.downloadLimit);
  EXPECT_EQ(now.downloadSpeed, 500);  // kept while unlimited
  EXPECT_TRUE(now.predlcLimit);
  EXPECT_EQ(now.predlcSpeed, 3000);
  std::string file = SettingsFile();
  // These lines start with a tab and have a space before the colon, unlike the hand-written file,
  // so a match also shows that the launcher rewrote it.
  for (const char* line : {"\t\"automaticStart\" : true", "\t\"closeToHide\" : false",
                           "\t\"languageType\" : 15", "\t\"predlcSpeed\" : 3000"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in " << file;
  EXPECT_TRUE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
}

// Confirming still reports 1, but with the copy equal to the settings there is nothing to save.
// Comparing bytes would catch even a rewrite with the same values.
TEST_F(SettingWindowTest, ConfirmWithNothingChangedWritesNothing) {
  OpenSettings();
  Click(L"option_trayicon");  // already chosen
  Click(L"btn_confirm");
  Advance();
  ui_.RunSync([&] { EXPECT_EQ(results_, std::vector<int>{1}); });
  EXPECT_EQ(SettingsFile(), kHandWrittenSettings);
  EXPECT_FALSE(data_.language_changed);
}

TEST_F(SettingWindowTest, TheAutostartFileFollowsTheCheckBox) {
  // The order matters: the second pass starts from the autostart that the first one confirmed, and
  // each pass checks that starting state before it clicks.
  for (bool on : {true, false}) {
    OpenSettings();
    ui_.RunSync([&] { EXPECT_EQ(Setting<ui::CheckBox>(L"checkbox_start")->IsSelected(), !on); });
    Click(L"checkbox_start");
    EXPECT_EQ(Copy().automaticStart, on);
    Click(L"btn_confirm");
    Advance();
    EXPECT_EQ(dir_.Exists("config/autostart/ZORLauncher.desktop"), on);
    EXPECT_EQ(data_.GetSettings().automaticStart, on);
  }
}

// Esc and Enter in the game's speed edit only end the edit; in the pre-download's they end it
// and then the dialog.
TEST_F(SettingWindowTest, EscAndEnterEndTheSpeedEditBeforeTheDialog) {
  // closes_at_once says whether one key press ends both the edit and the dialog. result is what
  // the dialog reports: 0 for Esc, 1 for Enter.
  struct Case {
    const wchar_t* edit;
    int key;
    bool closes_at_once;
    int result;
  } cases[] = {
      {L"text_speed", VK_ESCAPE, false, 0},
      {L"text_speed", VK_RETURN, false, 1},
      {L"predlc_text_speed", VK_ESCAPE, true, 0},
      {L"predlc_text_speed", VK_RETURN, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit, c.edit + wcslen(c.edit)) + " " + std::to_string(c.key));
    // A confirmed pass saves its new speed, so every pass writes and loads the file again to start
    // from 500 and 2000.
    dir_.WriteFile("save/EnvConfig.json", kHandWrittenSettings);
    ASSERT_TRUE(data_.LoadSettings());
    OpenSettings();
    // The file has this limit off and the game's on. After this click both edits belong to a
    // chosen limit.
    Click(L"predlc_option_limit_speed");
    Click(c.edit);
    Key(VK_END);
    // Four Backspaces clear "2000" and also "500", where the last one finds nothing to remove.
    for (int i = 0; i < 4; ++i)
      Key(VK_BACK);
    Type(L"5");
    // Read while the edit still holds "5", before the key ends it.
    int typed_in =
        std::wstring(c.edit) == L"text_speed" ? Copy().downloadSpeed : Copy().predlcSpeed;
    Key(c.key);
    Advance();
    // The first key ends only the edit: 5 is raised to the lowest speed, 100, and the focus is
    // gone. With no edit to end, the same key then reaches the dialog.
    if (!c.closes_at_once) {
      ASSERT_TRUE(SettingsOpen());
      EXPECT_EQ(Copy().downloadSpeed, 100);
      ui_.RunSync([&] {
        EXPECT_EQ(Setting<ui::RichEdit>(c.edit)->GetUTF8Text(), "100");
        EXPECT_EQ(settings_->GetFocus(), nullptr);
      });
      Key(c.key);
      Advance();
    }
    EXPECT_FALSE(SettingsOpen());
    ui_.RunSync([&] { EXPECT_EQ(results_, std::vector<int>{c.result}); });
    results_.clear();
    EXPECT_NE(typed_in, 5);  // a value out of range never reaches the copy
    LauncherSettings now = data_.GetSettings();
    // After Enter the raised value, 100, is applied for either edit. After Esc the file's own
    // values remain: 500 for the game and 2000 for the pre-download.
    EXPECT_EQ(std::wstring(c.edit) == L"text_speed" ? now.downloadSpeed : now.predlcSpeed,
              c.result ? 100 : (std::wstring(c.edit) == L"text_speed" ? 500 : 2000));
    ui_.RunSync([this] { ShowWindow(window_, SW_SHOW); });
  }
}

TEST_F(SettingWindowTest, TheLabelsAndThePageScrollFollowEachOther) {
  OpenSettings();
  // The current page is marked by disabling the first child of its label, so false here means
  // "this page is chosen".
  auto label_enabled = [this](int index) {
    bool enabled = false;
    ui_.RunSync([&] {
      auto* labels = Setting<ui::ListBox>(L"setting_btns");
      auto* label = dynamic_cast<ui::Box*>(labels->GetItemAt(index));
      enabled = label->GetItemAt(0)->IsEnabled();
    });
    return enabled;
  };
  EXPECT_FALSE(label_enabled(0));
  EXPECT_TRUE(label_enabled(2));
  ui::Control* version_label = nullptr;
  ui_.RunSync([&] { version_label = Setting<ui::ListBox>(L"setting_btns")->GetItemAt(2); });
  Click(version_label);
  // A full settling time, because the scroll is animated and would otherwise be measured on its
  // way.
  Advance();
  int page_top = 0, scrolled = 0;
  ui_.RunSync([&] {
    auto* pages = Setting<ui::ListBox>(L"setting_pages");
    // The last page can be shorter than the view, and then the list stops before that page reaches
    // the top. With an offset of 900 and a scroll range of 700, for example, the right position is
    // 700.
    page_top = std::min(pages->GetItemOffsets()[2], static_cast<int>(pages->GetScrollRange().cy));
    scrolled = pages->GetScrollPos().cy;
    EXPECT_EQ(settings_->current_page, 2);
  });
  // If the page started at 0, the next check would pass without any scrolling.
  EXPECT_GT(page_top, 0);
  EXPECT_EQ(scrolled, page_top);
  EXPECT_FALSE(label_enabled(2));
  EXPECT_TRUE(label_enabled(0));

  // The wheel back to the top: the first page's label follows.
  ui_.RunSync([&] {
    auto* pages = Setting<ui::ListBox>(L"setting_pages");
    POINT point = ShownCentre(pages);
    ClientToScreen(settings_->GetHWND(), &point);
    // A positive delta turns the wheel up, 120 being one notch. Forty notches are meant to be more
    // than enough; those left over at the top change nothing.
    for (int turn = 0; turn < 40; ++turn) {
      MouseInput wheel;
      wheel.kind = MouseInput::Kind::kWheel;
      wheel.point = point;
      wheel.wheel_delta = 120;
      DeliverMouseInput(settings_->GetHWND(), wheel);
      Pump();
    }
  });
  Advance();
  ui_.RunSync([&] { EXPECT_EQ(settings_->current_page, 0); });
  EXPECT_FALSE(label_enabled(0));
  EXPECT_TRUE(label_enabled(2));
}

TEST_F(SettingWindowTest, TheSettingsButtonOpensTheWindowOverTheMainWindow) {
  Open();
  ui::Control* button = Find<ui::Control>(L"btn_settings");
  ui_.RunSync([&] { button->SendEvent(ui::kEventClick); });
  Advance();
  ui_.RunSync([&] {
    SettingForm* open = SettingForm::FindOpen();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(GetWindow(open->GetHWND(), GW_OWNER), window_);
    EXPECT_FALSE(IsWindowEnabled(window_));
    // The button opened this window, not OpenSettings, so Key would have no window to send to
    // without this.
    settings_ = open;
  });
  Key(VK_ESCAPE);
  Advance();
  EXPECT_FALSE(SettingsOpen());
  ui_.RunSync([&] { EXPECT_TRUE(IsWindowEnabled(window_)); });
}

// Opened while automatic updates were off: turning them on and confirming starts the waiting
// game update at once; cancelling starts nothing.
TEST_F(SettingWindowTest, ConfirmingAutomaticUpdatesStartsTheWaitingGameUpdate) {
  // The cancelled pass comes first, while no check has been started, so that -1 there cannot be
  // confused with the outcome of a confirm.
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    dir_.WriteFile("game/TARN.exe", "game");
    {
      // The paths and versions change together under the lock, which is released before any window
      // opens. A remote 1_0_1 over a local 1_0_0 is what makes an update wait.
      std::lock_guard<std::recursive_mutex> guard(data_.lock);
      data_.settings.gamePath = tbase::UTF8ToUTF16(dir_.Join("game"));
      data_.settings.autoUpdate = false;
      data_.game_version = "1_0_0";
      data_.remote_game_version = "1_0_1";
    }
    if (!window_)
      Open();
    SetCurrentState(-1, 0);
    auto* button = Find<ui::Control>(L"btn_settings");
    ui_.RunSync([&] { button->SendEvent(ui::kEventClick); });
    Advance(0);
    ui_.RunSync([&] { settings_ = SettingForm::FindOpen(); });
    ASSERT_NE(settings_, nullptr);
    Click(L"option_on");
    Click(confirm ? L"btn_confirm" : L"btn_cancel");
    Advance();
    EXPECT_EQ(StartedCheckMode(), confirm ? kUpdateModeGame : -1);
  }
}

// The new language takes effect once the settings window is gone, in the running launcher, and
// the update flow's state is left as it was.
TEST_F(SettingWindowTest, AConfirmedLanguageReloadsTheRunningLauncherOnceTheWindowIsGone) {
  // As start-up installs it.
  SetSkinReloadService([] { ui::GlobalManager::ReloadSkin(L"", {}); });
  Open();
  auto* game_button = Find<ui::Button>(L"btn_game");
  std::wstring english_button;
  ui_.RunSync([&] { english_button = game_button->GetText(); });
  // A state that the language change has no reason to touch; both numbers are compared again after
  // the reload.
  SetCurrentState(7, 1);
  OpenSettings();
  ChooseLanguage(L"Deutsch");
  Click(L"btn_confirm");
  // The window is still closing here: the change is noted in language_changed, but the running
  // launcher keeps English.
  ui_.RunSync([] { EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"en"); });
  EXPECT_TRUE(data_.language_changed);
  Advance();
  EXPECT_FALSE(SettingsOpen());
  // The first advance takes the window away, and this one lets the reload that follows it run.
  Advance();
  EXPECT_FALSE(data_.language_changed);
  ui_.RunSync([] { EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"de"); });
  EXPECT_EQ(data_.current_state_id, 7);
  EXPECT_EQ(data_.current_state_mode, 1);
  // The reopened window speaks the new language.
  OpenSettings();
  ui_.RunSync([&] {
    EXPECT_EQ(Setting<ui::Label>(L"wnd_title")->GetText(), L"EINSTELLUNGEN");
    // This is the button found before the reload, so its text was changed in place. Checking it
    // against the table by its text id avoids writing the German wording here.
    EXPECT_NE(game_button->GetText(), english_button);
    EXPECT_EQ(game_button->GetText(),
              ui::LanguageTable::GetInstance().GetString(game_button->GetTextId()));
  });
  // The service is global, so it is taken out again and later tests do not reload skins through
  // it.
  SetSkinReloadService(nullptr);
}

}  // namespace
}  // namespace test
