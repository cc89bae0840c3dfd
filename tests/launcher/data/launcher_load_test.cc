/*
 * Runs the whole of LauncherData::Load against a temporary folder and checks which language wins.
 * The stored index, the system locale and the start-up language are set through the settings file,
 * LC_ALL and StartupLanguage. The last two belong to the process, so the fixture resets them after
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/system/startup_values.h"
#include "tests/support/temp_dir.h"

namespace {

// LauncherData::Load in a launcher folder of its own, with the user's folders inside it.
class LauncherLoad : public ::testing::Test {
 protected:
  LauncherLoad() : working_(dir_.path()) {
    setenv("XDG_CONFIG_HOME", dir_.Join("config").c_str(), 1);
    setenv("XDG_DATA_HOME", dir_.Join("data").c_str(), 1);
  }
  ~LauncherLoad() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("LC_ALL");
    StartupLanguage = StartupValue();
  }

  // Declared before working_, whose initialiser needs its path; destruction runs the other way
  // round.
  TempDir dir_;
  ScopedWorkingDir working_;
  LauncherData data_;
};

TEST_F(LauncherLoad, FirstRunOnAJapaneseSystemRunsInEnglish) {
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  data_.Load();
  EXPECT_TRUE(data_.first_run);
  EXPECT_TRUE(data_.ask_close_option);
  EXPECT_EQ(data_.settings.languageType, 0);
  EXPECT_EQ(data_.settings.language, "en");
  // The first save happened before the English rule: the file keeps the system's language.
  EXPECT_NE(dir_.ReadFile("save/EnvConfig.json").find("\"languageType\" : 2"), std::string::npos);
  EXPECT_EQ(data_.settings.gamePath, GetDefaultGameDirW());
  EXPECT_TRUE(dir_.Exists("save/Log.json"));
  EXPECT_EQ(data_.file_name_aliases.size(), 2u);
}

TEST_F(LauncherLoad, StartupLanguageWinsAndJapaneseStillMeansEnglish) {
  dir_.WriteFile("save/EnvConfig.json", R"({"languageType": 6, "gamePath": "/games/k"})");
  StartupLanguage.Set(L"de");
  data_.Load();
  EXPECT_FALSE(data_.first_run);
  EXPECT_EQ(data_.settings.language, "de");
  EXPECT_EQ(data_.settings.languageType, 15);
  LauncherData again;
  StartupLanguage.Set(L"ja");
  again.Load();
  EXPECT_EQ(again.settings.language, "en");
  StartupLanguage.Set(L"xx");
  LauncherData unknown;
  // The result is index 6 from the file written at the start, so the two earlier loads changed the
  // language in memory without storing it.
  unknown.Load();
  EXPECT_EQ(unknown.settings.language, "fr");  // no match leaves the stored language
}

TEST_F(LauncherLoad, AnIndexOutsideTheTableRunsInEnglishAndIsKept) {
  dir_.WriteFile("save/EnvConfig.json", R"({"languageType": 25})");
  data_.Load();
  EXPECT_EQ(data_.settings.language, "en");
  EXPECT_EQ(data_.settings.languageType, 25);
  EXPECT_EQ(data_.settings.gamePath, GetDefaultGameDirW());  // an empty folder gets the default
}

// Index 0 is the answer for 1033 and also for an unknown id, so the result alone can't tell them
// apart. 66567 is 0x10407: its low word 0x0407 is German, and 15 is the index that de gets above.
TEST(LanguageIndexForLcid, KnownAndUnknownLocales) {
  EXPECT_EQ(LanguageIndexForLcid(1041), 2);
  EXPECT_EQ(LanguageIndexForLcid(20490), 9);
  EXPECT_EQ(LanguageIndexForLcid(66567), 15);
  EXPECT_EQ(LanguageIndexForLcid(1033), 0);
  EXPECT_EQ(LanguageIndexForLcid(0), 0);
}

}  // namespace
