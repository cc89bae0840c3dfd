/*
 * Switches the interface language through ApplyUiLanguageTask and observes the effects: a
 * recording reload service notes the language in force at each skin reload, and the shared
 * LauncherData shows whether the configuration was read. The fixture starts in English, so asking
 * for English is the no-change case.
 */
#include "launcher/data/apply_ui_language_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/skin_reload_service.h"
#include "launcher/system/ui_font_faces.h"
#include "tests/support/temp_dir.h"
#include "ui/core/global_manager.h"

namespace {

class ApplyUiLanguageTaskTest : public ::testing::Test {
 protected:
  ApplyUiLanguageTaskTest() {
    ui::GlobalManager::CloseZip();
    ui::GlobalManager::SetResourcePath(tbase::UTF8ToUTF16(dir_.path()));
    ui::GlobalManager::SetLanguage(L"en");
    dir_.WriteFile("common_config.json", R"({"Titles": {"en": {"title_main": "Event"}}})");
    LauncherData::GetInstance().settings.language = "en";
    // The language is sampled inside the callback, so a recorded ja proves that the switch comes
    // before the skin reload.
    SetSkinReloadService([this] { reloaded_in.push_back(ui::GlobalManager::GetLanguage()); });
  }
  ~ApplyUiLanguageTaskTest() override {
    SetSkinReloadService(nullptr);
    ui::GlobalManager::SetResourcePath(L"");
    ui::GlobalManager::SetLanguage(L"zh_CN");
  }

  TempDir dir_;
  std::vector<std::wstring> reloaded_in;
};

TEST_F(ApplyUiLanguageTaskTest, TheSameLanguageDoesNothing) {
  ApplyUiLanguageTask(L"en");

  EXPECT_TRUE(reloaded_in.empty());
  EXPECT_TRUE(LauncherData::GetInstance().common_titles.empty());
}

TEST_F(ApplyUiLanguageTaskTest, ANewLanguageReloadsTheSkinInItAndTheRegionalConfiguration) {
  // Emptied first, so a filled entry can only come from the task.
  UiFontFaces[kButtonBoldFace].clear();

  ApplyUiLanguageTask(L"ja");

  EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"ja");
  EXPECT_EQ(reloaded_in, std::vector<std::wstring>{L"ja"});
  EXPECT_FALSE(UiFontFaces[kButtonBoldFace].empty());
  // The configuration has titles for en only, so this is the English title.
  EXPECT_EQ(LauncherData::GetInstance().common_titles["title_main"], L"Event");
}

}  // namespace
