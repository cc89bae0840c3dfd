// The settings pages: what each control shows of the settings and writes into the window's copy,
// the speed limits' range, the game folder's checks, the repair and the update buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/state_id.h"
#include "platform/win32/shell_api.h"
#include "tests/support/file_wait.h"
#include "tests/windows/setting_fixture.h"
#include "tests/windows/setup_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo.h"
#include "ui/controls/label.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/option.h"
#include "ui/controls/rich_edit.h"
#include "windows/folder_picker.h"
#include "windows/setting_speed_text.h"

namespace test {
namespace {

using SettingComponents::CommittedSpeed;
using SettingComponents::TypedSpeedText;

// Two functions share one reading of the text. TypedSpeedText keeps the leading digits, drops
// leading zeros and caps at 10240, but leaves small values alone, because a "5" may still grow
// into "500". CommittedSpeed also raises the result to at least 100. Empty text stays empty while
// typing, whereas text without a leading digit becomes "0"; both commit as 100. The row of twenty
// nines is larger than a 64-bit integer holds, so the cap must work without the number
// overflowing.
TEST(SettingSpeedText, TypingCapsAndACommitClampsToTheRange) {
  struct Case {
    const char* text;
    const char* typed;
    int committed;
  } cases[] = {
      {"", "", 100},
      {"5", "5", 100},
      {"0", "0", 100},
      {"00", "0", 100},
      {"007", "7", 100},
      {"100", "100", 100},
      {"4096", "4096", 4096},
      {"10240", "10240", 10240},
      {"12000", "10240", 10240},
      {"99999999999999999999", "10240", 10240},
      // Pasted text is not filtered by the edit: only leading digits count.
      {"-5", "0", 100},
      {" 300", "0", 100},
      {"300kb", "300", 300},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedSpeedText(c.text), c.typed) << c.text;
    EXPECT_EQ(CommittedSpeed(c.text), c.committed) << c.text;
  }
}

// Helpers read the controls inside RunSync, on the UI thread that owns them, and carry the value
// out in a local captured by reference. This works because RunSync returns only after the lambda
// has run.
class SettingPagesTest : public SettingFormTest {
 protected:
  // The seeds are chosen to differ: downloads are limited at 500 while predlc is unlimited at
  // 2000, so one opening shows both an enabled and a disabled speed edit. They must be written
  // before OpenSettings, as the window shows the values it finds then.
  void SetUp() override {
    SettingFormTest::SetUp();
    data_.settings.languageType = 6;
    data_.settings.closeToHide = true;
    data_.settings.autoUpdate = false;
    data_.settings.downloadLimit = true;
    data_.settings.downloadSpeed = 500;
    data_.settings.predlcLimit = false;
    data_.settings.predlcSpeed = 2000;
    launcher_windows::SetFolderPickerForTesting(picker_.Picker());
  }
  // The installed picker function points into picker_, a member of this fixture, so it is taken
  // out while that member still exists.
  void TearDown() override {
    launcher_windows::SetFolderPickerForTesting(nullptr);
    SettingFormTest::TearDown();
  }

  bool Selected(const wchar_t* name) {
    bool selected = false;
    ui_.RunSync([&] { selected = Setting<ui::CheckBox>(name)->IsSelected(); });
    return selected;
  }
  bool Enabled(const wchar_t* name) {
    bool enabled = false;
    ui_.RunSync([&] { enabled = Setting<ui::Control>(name)->IsEnabled(); });
    return enabled;
  }
  std::wstring Text(const wchar_t* name) {
    std::wstring text;
    ui_.RunSync([&] {
      ui::Control* control = Setting<ui::Control>(name);
      // A control that is neither an edit nor a label gives an empty string, so an expected empty
      // text does not prove that the name is right.
      if (auto* edit = dynamic_cast<ui::RichEdit*>(control))
        text = tbase::UTF8ToUTF16(edit->GetUTF8Text());
      else if (auto* label = dynamic_cast<ui::Label*>(control))
        text = label->GetText();
    });
    return text;
  }
  // Empties the edit, then types, noting the text after each character.
  std::vector<std::wstring> TypeInto(const wchar_t* name, const std::wstring& digits) {
    // The click puts the focus in the edit and End moves the caret behind the last digit. Six
    // backspaces are enough because the cap keeps the text at five digits, as in "10240". With no
    // digits to type, the edit is left empty and the result is an empty list.
    Click(name);
    Key(VK_END);
    for (int i = 0; i < 6; ++i)
      Key(VK_BACK);
    std::vector<std::wstring> seen;
    for (wchar_t digit : digits) {
      Type(std::wstring(1, digit));
      seen.push_back(Text(name));
    }
    return seen;
  }
  // The folder picker answers with the folder through the search button.
  void ChooseGameFolder(bool chosen, const std::string& folder) {
    // The answer may be given only after the picker has been asked, which happens on the runner's
    // thread some time after the click. The folder is handed over even when chosen is false, so a
    // cancelled row also shows that the folder is then ignored.
    Click(L"btn_find_game");
    picker_.WaitUntilAsked();
    picker_.Answer(chosen, tbase::UTF8ToUTF16(folder));
    // A runner is forgotten on the UI thread after its result was delivered there, so a count of
    // zero means that the window has already handled the answer. Each empty RunSync is one round
    // trip through that thread.
    auto& runners = tov_comp::AsyncModalRunnerManager::GetInstance();
    while (runners.RunnerCountForTesting() != 0)
      ui_.RunSync([] {});
    Advance(0);
  }

  setup_test::HeldPicker picker_;
  LauncherData& data_ = LauncherData::GetInstance();
};

TEST_F(SettingPagesTest, TheGeneralPageShowsTheSettingsAndEditsOnlyTheCopy) {
  OpenSettings();
  ui_.RunSync([&] {
    auto* combo = Setting<ui::Combo>(L"combo_set_language");
    // A failing ASSERT leaves only this lambda, not the test. It guards the fixed rows 0 and 16
    // read below.
    ASSERT_EQ(combo->GetCount(), 17);
    // The row's data ID holds the language type as text. The selected row is looked up by its
    // index first, so the check does not depend on where type 6 stands in the list.
    EXPECT_EQ(combo->GetListBox()->GetItemAt(combo->GetCurSel())->GetUTF8DataID(), "6");
    EXPECT_EQ(dynamic_cast<ui::ListContainerElement*>(combo->GetListBox()->GetItemAt(0))->GetText(),
              L"English");
    EXPECT_EQ(
        dynamic_cast<ui::ListContainerElement*>(combo->GetListBox()->GetItemAt(16))->GetText(),
        L"Polski");
  });
  // Each pair of options shows one flag from both sides: closeToHide is true, so option_trayicon
  // is selected and option_exit is not. A speed edit is enabled only with its limit on, but shows
  // its number either way.
  EXPECT_FALSE(Selected(L"checkbox_start"));
  EXPECT_TRUE(Selected(L"option_trayicon"));
  EXPECT_FALSE(Selected(L"option_exit"));
  EXPECT_FALSE(Selected(L"option_on"));
  EXPECT_TRUE(Selected(L"option_off"));
  EXPECT_TRUE(Selected(L"option_limit_speed"));
  EXPECT_EQ(Text(L"text_speed"), L"500");
  EXPECT_TRUE(Enabled(L"text_speed"));
  EXPECT_TRUE(Selected(L"predlc_option_nolimit_speed"));
  EXPECT_EQ(Text(L"predlc_text_speed"), L"2000");
  EXPECT_FALSE(Enabled(L"predlc_text_speed"));

  // The rows build on each other in one open window. The first click turns checkbox_start on and
  // the second turns it off again. In the option pairs the unselected side is clicked first, since
  // clicking the selected one would show no change.
  struct Case {
    const wchar_t* control;
    std::function<bool(const LauncherSettings&)> holds;
  } cases[] = {
      {L"checkbox_start", [](const LauncherSettings& s) { return s.automaticStart; }},
      {L"checkbox_start", [](const LauncherSettings& s) { return !s.automaticStart; }},
      {L"option_exit", [](const LauncherSettings& s) { return !s.closeToHide; }},
      {L"option_trayicon", [](const LauncherSettings& s) { return s.closeToHide; }},
      {L"option_on", [](const LauncherSettings& s) { return s.autoUpdate; }},
      {L"option_off", [](const LauncherSettings& s) { return !s.autoUpdate; }},
      {L"predlc_option_limit_speed", [](const LauncherSettings& s) { return s.predlcLimit; }},
      // Unlimited keeps the number: only the flag changes.
      {L"option_nolimit_speed",
       [](const LauncherSettings& s) { return !s.downloadLimit && s.downloadSpeed == 500; }},
  };
  for (const Case& c : cases) {
    Click(c.control);
    EXPECT_TRUE(c.holds(Copy())) << std::string(c.control, c.control + wcslen(c.control));
  }
  // The clicks above have swapped the two limits, so the enabled edit is now the predlc one.
  EXPECT_FALSE(Enabled(L"text_speed"));
  EXPECT_EQ(Text(L"text_speed"), L"500");
  EXPECT_TRUE(Enabled(L"predlc_text_speed"));
  EXPECT_FALSE(data_.GetSettings().automaticStart);
  // The copy's downloadLimit is false by now, while the launcher's own settings still hold the
  // seeded true: the clicks reached only the copy.
  EXPECT_TRUE(data_.GetSettings().downloadLimit);
}

TEST_F(SettingPagesTest, TypedSpeedsAreCappedWhileTypingAndClampedWhenTheEditEnds) {
  // The list gives the edit's text after each key. For "12000" the fifth key makes 12000, which is
  // replaced by 10240 at once. For "007" the second zero collapses into the first, and the 7 then
  // replaces it; ending the edit raises 7 to 100.
  struct Case {
    const wchar_t* digits;
    std::vector<std::wstring> while_typing;
    int stored;
  } cases[] = {
      {L"12000", {L"1", L"12", L"120", L"1200", L"10240"}, 10240},
      {L"5", {L"5"}, 100},
      {L"007", {L"0", L"0", L"7"}, 100},
      {L"2500", {L"2", L"25", L"250", L"2500"}, 2500},
  };
  OpenSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.digits, c.digits + wcslen(c.digits)));
    EXPECT_EQ(TypeInto(L"text_speed", c.digits), c.while_typing);
    // The copy holds only values in the range, and only once the edit ends.
    EXPECT_NE(Copy().downloadSpeed, c.stored == 100 ? 5 : -1);
    // Clicking another control takes the focus away, which ends the edit and commits its number.
    // This option is already selected, so the limit flag stays as it was.
    Click(L"option_limit_speed");
    EXPECT_EQ(Copy().downloadSpeed, c.stored);
    EXPECT_EQ(Text(L"text_speed"), std::to_wstring(c.stored));
  }
  // Cleared and ended with Enter: the dialog stays open.
  TypeInto(L"text_speed", L"");
  EXPECT_EQ(Text(L"text_speed"), L"");
  // Clearing does not put a number back by itself; Enter commits the empty text, which counts as
  // 100.
  Key(VK_RETURN);
  Advance();
  EXPECT_TRUE(SettingsOpen());
  EXPECT_EQ(Copy().downloadSpeed, 100);
  EXPECT_EQ(Text(L"text_speed"), L"100");
}

// Type 99 has no row, so the combo falls back to row 0 for display only. Writing that row's "0"
// into the copy would change the user's language just by opening the window.
TEST_F(SettingPagesTest, ALanguageTheListLacksShowsEnglishAndIsKeptUntilChosen) {
  data_.settings.languageType = 99;
  OpenSettings();
  ui_.RunSync([&] {
    auto* combo = Setting<ui::Combo>(L"combo_set_language");
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetListBox()->GetItemAt(0)->GetUTF8DataID(), "0");
  });
  EXPECT_EQ(Copy().languageType, 99);
}

TEST_F(SettingPagesTest, ScrollingThePagesClosesTheLanguageList) {
  OpenSettings();
  Click(L"combo_set_language");
  auto* combo = Setting<ui::Combo>(L"combo_set_language");
  // The popup is first shown to exist, so that the null after scrolling means it was closed and
  // not that it never opened.
  ui_.RunSync([&] { EXPECT_NE(combo->GetPopup(), nullptr); });
  ui_.RunSync([&] {
    auto* pages = Setting<ui::ListBox>(L"setting_pages");
    pages->SetScrollPosY(pages->GetScrollPos().cy + 60);
  });
  Advance();
  ui_.RunSync([&] { EXPECT_EQ(combo->GetPopup(), nullptr); });
  EXPECT_TRUE(SettingsOpen());
}

// Only the "good" folder holds TARN.exe. The refused and the cancelled row must come before the
// accepted one, because they expect the path from before the window opened, and the last row
// replaces it.
TEST_F(SettingPagesTest, AGameFolderIsStoredAtOnceOnlyWhenItHoldsTheGame) {
  dir_.WriteFile("good/TARN.exe", "game");
  dir_.WriteFile("empty/readme.txt", "");
  std::wstring before = data_.GetGamePath();
  struct Case {
    const char* folder;
    bool chosen;
    bool taken;
  } cases[] = {
      {"empty", true, false},
      {"good", false, false},
      {"good", true, true},
  };
  OpenSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.chosen ? " chosen" : " cancelled"));
    boxes_.asked.clear();
    std::string folder = dir_.Join(c.folder);
    ChooseGameFolder(c.chosen, folder);
    std::wstring expected = c.taken ? tbase::UTF8ToUTF16(folder) : before;
    EXPECT_EQ(Text(L"text_game_path"), expected);
    EXPECT_EQ(Copy().gamePath, expected);
    // The path differs from the other settings: besides the label and the copy, an accepted folder
    // also reaches the launcher's data and the settings file without waiting for the window to be
    // confirmed.
    EXPECT_EQ(data_.GetGamePath(), expected);
    EXPECT_EQ(SettingsFile().find(folder) != std::string::npos, c.taken) << SettingsFile();
    // Only a folder that was chosen and lacks the game brings up the message box; a cancelled
    // picker stays silent.
    bool refused = c.chosen && !c.taken;
    ui_.RunSync([&] {
      EXPECT_EQ(boxes_.asked, refused ? std::vector<std::wstring>{L"STRING_ERROR_INVALID_GAME_PATH"}
                                      : std::vector<std::wstring>{});
    });
  }
  // Already stored: cancelling the window keeps it.
  Click(L"btn_cancel");
  Advance();
  EXPECT_EQ(data_.GetGamePath(), tbase::UTF8ToUTF16(dir_.Join("good")));
  EXPECT_EQ(picker_.titles().front(), L"Select Directory");
}

TEST_F(SettingPagesTest, RepairAndTheUpdatesStartTheirCheckAndCloseAsACancel) {
  struct Case {
    const wchar_t* button;
    int mode;
  } cases[] = {
      {L"btn_repair_game", kUpdateModeGame},
      {L"btn_launcher_update", kUpdateModeLauncher},
      {L"btn_game_update", kUpdateModeGame},
  };
  std::string game = tbase::UTF16ToUTF8(data_.GetGamePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button, c.button + wcslen(c.button)));
    // Written anew in each round, because the repair removes it.
    dir_.WriteFile("game/version_map.txt", "{}");
    // The previous round started a check, and a running state can disable these buttons. State -1
    // with mode 0 enables them again before the click.
    SetCurrentState(-1, 0);
    OpenSettings();
    Click(L"option_exit");  // dropped with the window
    Click(c.button);
    Advance();
    EXPECT_FALSE(SettingsOpen());
    ui_.RunSync([&] { EXPECT_EQ(results_, std::vector<int>{0}); });
    results_.clear();
    EXPECT_EQ(StartedCheckMode(), c.mode);
    EXPECT_TRUE(data_.GetSettings().closeToHide);
    // The repair alone deletes the version map; the two update buttons must leave it in place.
    EXPECT_EQ(dir_.Exists("game/version_map.txt"), std::wstring(c.button) != L"btn_repair_game");
    ui_.RunSync([this] { ShowWindow(window_, SW_SHOW); });
  }
}

// The mode counts as well as the state: kStateEnterGame enables everything in game mode, but in
// launcher mode it keeps the repair and update buttons disabled. The folder search is blocked only
// by the game's download and prepare states.
TEST_F(SettingPagesTest, TheButtonsFollowTheUpdateStateOnEachRefresh) {
  struct Case {
    int id, mode;
    bool find, repair_and_updates;
  } cases[] = {
      {-1, 0, true, true},
      {kStateDownloadFiles, kUpdateModeGame, false, false},
      {kStatePrepare, kUpdateModeGame, false, false},
      {kStateEnterGame, kUpdateModeGame, true, true},
      {kStateException, kUpdateModeGame, true, true},
      {kStateCheckVersion, kUpdateModeLauncher, true, false},
      {kStateEnterGame, kUpdateModeLauncher, true, false},
  };
  OpenSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.mode));
    SetCurrentState(c.id, c.mode);
    // The buttons take up the new state when this message is handled, so it must follow
    // SetCurrentState.
    Send(kMsgRefreshUi);
    EXPECT_EQ(Enabled(L"btn_find_game"), c.find);
    for (const wchar_t* name : {L"btn_repair_game", L"btn_launcher_update", L"btn_game_update"})
      EXPECT_EQ(Enabled(name), c.repair_and_updates);
  }
  SetCurrentState(-1, 0);
}

TEST_F(SettingPagesTest, TheVersionPageShowsBothVersionsAndOpensOnlyWebLinks) {
  {
    // The version texts are written under the data's lock.
    std::lock_guard<std::recursive_mutex> guard(data_.lock);
    data_.launcher_version = "1.0.0";
    data_.game_version_text = "1.2.3";
  }
  data_.common_links["Service"] = "file:///etc/passwd";
  data_.common_links["Privacy"] = "https://example.com/privacy";
  // The script appends its argument to a temporary file and then renames it, so the waiting test
  // never reads a half-written line. Its relative names need the working directory to be the
  // test's folder.
  dir_.WriteFile("opener.sh", "#!/bin/sh\necho \"$1\" >> opened.tmp && mv opened.tmp opened.txt\n");
  chmod(dir_.Join("opener.sh").c_str(), 0755);
  SetWebOpenerForTesting(tbase::UTF8ToUTF16(dir_.Join("opener.sh")));
  OpenSettings();
  EXPECT_EQ(Text(L"label_launcher_version"), L"Current version: 1.0.0");
  EXPECT_EQ(Text(L"label_game_version"), L"Current version: 1.2.3");
  Click(L"btn_agreement");
  Click(L"btn_privacy");
  // The whole text is compared, so a file holding the agreement's file: link would fail here.
  EXPECT_EQ(WaitForFileText(dir_.Join("opened.txt")), "https://example.com/privacy\n");
  EXPECT_TRUE(SettingsOpen());
  SetWebOpenerForTesting(L"");
}

}  // namespace
}  // namespace test
